/*
 * Checks how the game's tables get from JSON text into GameData. Parse turns text into a value or
 * an error that names the faulty field, and Load does the same for a file and adds the file's
 * name. The bad-field cases start from the built-in copy and damage one field of it. SetActive and
 * ResetActive change a process-wide choice, so a test that replaces the active copy has to put it
 * back.
 */
#include "scenes/GameData.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace vantorel_data {
std::string_view EmbeddedGameData();
}

namespace {

using nlohmann::json;

// Parses anew on each call, so a caller may damage the tree it gets without affecting the next
// one.
json Embedded() { return json::parse(vantorel_data::EmbeddedGameData()); }

TEST(GameData, BuiltInCopyParsesWithEveryTableComplete) {
    std::string error;
    auto d = GameData::Parse(vantorel_data::EmbeddedGameData(), error);
    ASSERT_TRUE(d) << error;
    for (const auto* t : {&d->near, &d->far, &d->phep}) {
        EXPECT_EQ(t->scale.size(), 10u);
        EXPECT_EQ(t->hpNear.size(), 10u);
        EXPECT_EQ(t->hpFar.size(), 10u);
        EXPECT_EQ(t->damageNear0.size(), 10u);
        EXPECT_EQ(t->damageFar0.size(), 10u);
        EXPECT_EQ(t->coin.size(), 10u);
    }
    EXPECT_GE(d->bosses.size(), 3u);
    EXPECT_GE(d->spawnPoints.size(), 11u);
    EXPECT_EQ(d->trailFar.size(), 10u);
    EXPECT_EQ(d->trailPhep.size(), 10u);
    for (const auto& names : d->heroNames)
        EXPECT_EQ(names.size(), 10u);
    // Addresses are compared, not contents: until something else is activated, the active copy is
    // the embedded object itself.
    EXPECT_EQ(&GameData::Embedded(), &GameData::Active());
}

// Each case breaks one field of the built-in copy; the error must name that field.
struct BadCase {
    const char* what;
    std::function<void(json&)> mutate;
    // Text looked for within the error, not the whole message.
    const char* path;
};

TEST(GameData, BadFieldIsAnErrorNamingItsPath) {
    // Erasing index 9 of ten level entries leaves nine, one too few for levels 0 to 9.
    const BadCase cases[] = {
        {"missing section", [](json& j) { j.erase("heroes"); }, "heroes: missing"},
        {"missing table", [](json& j) { j["heroes"]["far"].erase("hpFar"); }, "heroes.far.hpFar: missing"},
        {"text for a number", [](json& j) { j["heroes"]["near"]["hpNear"][3] = "lots"; }, "heroes.near.hpNear[3]"},
        {"short level table", [](json& j) { j["heroes"]["phep"]["coin"].erase(9); }, "heroes.phep.coin"},
        {"table is an object", [](json& j) { j["box"]["hpNear"] = json::object(); }, "box.hpNear"},
        {"scale too wide for a cell", [](json& j) { j["heroes"]["near"]["scale"][9] = 3.0; }, "heroes.near.scale[9]"},
        {"negative health", [](json& j) { j["heroes"]["far"]["hpNear"][0] = -1; }, "heroes.far.hpNear[0]"},
        {"too few bosses", [](json& j) { j["bosses"].erase(2); }, "bosses"},
        {"boss without a name", [](json& j) { j["bosses"][1].erase("name"); }, "bosses[1].name"},
        {"boss damage not a number", [](json& j) { j["bosses"][0]["damageFar0"] = json::array(); },
         "bosses[0].damageFar0"},
        {"too few spawn points", [](json& j) { j["spawnPoints"].erase(10); }, "spawnPoints"},
        {"spawn point of two numbers",
         [](json& j) {
             j["spawnPoints"][4] = json::array({1, 2});
         },
         "spawnPoints[4]"},
        {"colour out of range", [](json& j) { j["projectile"]["trail"]["far"][2][0] = 2.0; },
         "projectile.trail.far[2][0]"},
        {"fractional multiplier", [](json& j) { j["multiplierPieces"][1] = 2.5; }, "multiplierPieces[1]"},
        {"hero name not a text", [](json& j) { j["heroNames"]["near"][0] = 7; }, "heroNames.near[0]"},
        {"marker missing", [](json& j) { j["markers"].erase("PosEndPlane"); }, "markers.PosEndPlane"},
        {"camera fov null", [](json& j) { j["camera"]["fieldOfView"] = nullptr; }, "camera.fieldOfView"},
        {"top level not an object", [](json& j) { j = json::array(); }, "(top level)"},
    };
    for (const auto& c : cases) {
        json j = Embedded();
        c.mutate(j);
        std::string error;
        EXPECT_FALSE(GameData::Parse(j.dump(), error)) << c.what;
        EXPECT_NE(error.find(c.path), std::string::npos) << c.what << ": " << error;
    }
}

TEST(GameData, TextThatIsNotJsonIsAnErrorNotACrash) {
    // In order: nothing at all, an unclosed object, a trailing comma, bytes that are not UTF-8,
    // valid JSON that is no object, and a number far beyond a double's range of about 1.8e308.
    for (const char* text : {"", "{", "{\"heroes\": [1, 2,]}", "\xff\xfe", "null", "{\"heroes\": 2.76E519}"}) {
        std::string error;
        EXPECT_FALSE(GameData::Parse(text, error)) << text;
        EXPECT_NE(error.find("game data"), std::string::npos) << error;
    }
}

TEST(GameData, LoadReadsAFileAndNamesItOnError) {
    // Its own folder: tests may run side by side.
    const auto dir = std::filesystem::temp_directory_path() / ("vantorel-gamedata-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto good = (dir / "good.json").string();
    const auto bad = (dir / "bad.json").string();
    {
        // The bad file is derived from the good one by removing a single field. Each temporary
        // stream closes at the end of its statement, so the files are complete before Load opens
        // them.
        json j = Embedded();
        j["heroes"]["near"]["hpNear"][0] = 999;
        std::ofstream(good) << j.dump();
        j["camera"].erase("euler");
        std::ofstream(bad) << j.dump();
    }
    std::string error;
    auto d = GameData::Load(good, error);
    ASSERT_TRUE(d) << error;
    // The planted 999 shows that the values came from the file rather than the built-in copy.
    EXPECT_FLOAT_EQ(d->near.hpNear[0], 999.0f);

    EXPECT_FALSE(GameData::Load(bad, error));
    EXPECT_NE(error.find("camera.euler"), std::string::npos) << error;
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;

    // The error string still holds the previous message, which speaks of bad.json, so finding
    // absent.json proves it was written again.
    EXPECT_FALSE(GameData::Load((dir / "absent.json").string(), error));
    EXPECT_NE(error.find("absent.json"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

TEST(GameData, ActiveCopyCanBeReplacedAndReset) {
    std::string error;
    auto d = GameData::Parse(vantorel_data::EmbeddedGameData(), error);
    ASSERT_TRUE(d);
    d->multiplierPieces = {7, 7, 7, 7};
    GameData::SetActive(*d);
    EXPECT_EQ(GameData::Active().multiplierPieces[0], 7);
    // Later tests in this process read the same active copy, and without the reset they would get
    // the sevens.
    GameData::ResetActive();
    EXPECT_EQ(&GameData::Active(), &GameData::Embedded());
}

} // namespace
