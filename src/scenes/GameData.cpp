/*
 * Turns JSON text into a GameData, checking the type, size and range of each value on the way.
 * Parse builds the JSON tree and hands it to Read, which walks it through small checked readers;
 * each carries the dotted path of its value, so the first bad one throws a DataError that says
 * where it is. Parse turns the exception into an error text and nullopt, so callers never see a
 * half-filled GameData. Load puts file reading in front of Parse and Embedded runs it once on the
 * built-in text. Active chooses between the slot that SetActive fills and the embedded copy.
 */
#include "scenes/GameData.h"

#include "state/TYPE_PLAYER.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace vantorel_data {
std::string_view EmbeddedGameData();
}

namespace {

using nlohmann::json;

// A bad field: the message already names its path.
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The result completes the phrase "expected ..., found ...". Signed, unsigned and floating numbers
// share the default branch, so 2.5 where IntField wants a level of 2 reads "expected a whole
// number, found a number".
std::string Describe(const json& v) {
    switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::string: return "a text";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    case json::value_t::discarded: return "nothing";
    default: return "a number";
    }
}

// Being noreturn lets the readers go straight on after a failed check: code below a Fail call runs
// only with a value that passed.
[[noreturn]] void Fail(const std::string& path, const std::string& what) { throw DataError(path + ": " + what); }

// An empty path stands for the top level and adds no dot: "" and "heroes" give "heroes", while
// "heroes.near" and "scale" give "heroes.near.scale".
std::string Join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}
std::string At(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// The result refers into the tree that Parse owns, so it must not outlive the Read call. Keys that
// nobody asks for are ignored.
const json& Field(const json& obj, const std::string& path, std::string_view key) {
    const std::string p = Join(path, key);
    // Checked before the lookup so that a wrong container is reported at its own path, not as a
    // missing key one level deeper.
    if (!obj.is_object()) Fail(path.empty() ? "(top level)" : path, "expected an object, found " + Describe(obj));
    auto it = obj.find(key);
    if (it == obj.end()) Fail(p, "missing");
    return *it;
}

float Number(const json& v, const std::string& path, float lo, float hi) {
    if (!v.is_number()) Fail(path, "expected a number, found " + Describe(v));
    const double d = v.get<double>();
    // The comparison is made in double, before narrowing, so the cast to float acts only on a
    // value within the limits. NaN compares false with both limits and needs the isfinite test.
    if (!std::isfinite(d) || d < lo || d > hi) {
        std::ostringstream os;
        os << d << " is outside " << lo << " .. " << hi;
        Fail(path, os.str());
    }
    return static_cast<float>(d);
}

float NumberField(const json& obj, const std::string& path, std::string_view key, float lo, float hi) {
    return Number(Field(obj, path, key), Join(path, key), lo, hi);
}

// Only numbers written without a fraction or exponent pass: 3 is accepted, 3.0 is parsed as
// floating point and refused. The range is tested in 64 bits, so the final cast cannot cut the
// value.
int IntField(const json& v, const std::string& path, int lo, int hi) {
    if (!v.is_number_integer()) Fail(path, "expected a whole number, found " + Describe(v));
    const auto i = v.get<std::int64_t>();
    if (i < lo || i > hi)
        Fail(path, std::to_string(i) + " is outside " + std::to_string(lo) + " .. " + std::to_string(hi));
    return static_cast<int>(i);
}

// Callers rely on the size check when they index: Vec3Of asks for exactly 3 entries and then reads
// 0 to 2 directly. Equal limits give the shorter message without a range.
const json& Array(const json& v, const std::string& path, std::size_t minSize, std::size_t maxSize) {
    if (!v.is_array()) Fail(path, "expected an array, found " + Describe(v));
    if (v.size() < minSize || v.size() > maxSize) {
        if (minSize == maxSize)
            Fail(path, "expected " + std::to_string(minSize) + " entries, found " + std::to_string(v.size()));
        Fail(path, "expected " + std::to_string(minSize) + " to " + std::to_string(maxSize) + " entries, found " +
                       std::to_string(v.size()));
    }
    return v;
}

// A per-level table: one entry for each level 0-9.
std::vector<float> LevelTable(const json& obj, const std::string& path, std::string_view key, float lo, float hi) {
    const std::string p = Join(path, key);
    // Exactly kLevels entries are demanded, so a table that loads can be indexed with each level
    // from 0 to 9 without a further check.
    const json& a = Array(Field(obj, path, key), p, GameData::kLevels, GameData::kLevels);
    std::vector<float> out;
    out.reserve(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        out.push_back(Number(a[i], At(p, i), lo, hi));
    return out;
}

// One range serves all three components. The default of -1000 to 1000 is for positions; scales and
// angles pass their own.
vt::Vec3 Vec3Of(const json& v, const std::string& path, float lo = -1000.0f, float hi = 1000.0f) {
    const json& a = Array(v, path, 3, 3);
    return {Number(a[0], At(path, 0), lo, hi), Number(a[1], At(path, 1), lo, hi), Number(a[2], At(path, 2), lo, hi)};
}

vt::Vec4 ColorOf(const json& v, const std::string& path) {
    const json& a = Array(v, path, 3, 4);
    // Starts as all ones, so a colour with three entries keeps alpha 1: [0.2, 0.4, 0.6] becomes
    // (0.2, 0.4, 0.6, 1).
    vt::Vec4 c{1.0f};
    for (std::size_t i = 0; i < a.size(); ++i)
        c[static_cast<int>(i)] = Number(a[i], At(path, i), 0.0f, 1.0f);
    return c;
}

// Scales a unit may take: its body must hold the aim point 0.7 above its feet (body 1.2
// high at scale 1) and stay narrower than a cell, its weapon at rest inside the cell.
constexpr float kMinHeroScale = 0.6f;
constexpr float kMaxHeroScale = 1.6f;
// A coin box floats with its position inside its body; a smaller box would lose the aim point.
constexpr float kMinBoxScale = 0.85f;
// The upper limit where the game sets none. It lies well below the largest float, about 3.4e38, so
// a value at the limit is still finite and leaves room for multiplying.
constexpr float kBig = 1.0e30f;

// Health has a small positive minimum, so zero and negative health are refused, while damage and
// coin may be 0. All six tables come out with kLevels entries.
GameData::UnitTables HeroTables(const json& obj, const std::string& path) {
    GameData::UnitTables t;
    t.scale = LevelTable(obj, path, "scale", kMinHeroScale, kMaxHeroScale);
    t.hpNear = LevelTable(obj, path, "hpNear", 1e-3f, kBig);
    t.hpFar = LevelTable(obj, path, "hpFar", 1e-3f, kBig);
    t.damageNear0 = LevelTable(obj, path, "damageNear0", 0.0f, kBig);
    t.damageFar0 = LevelTable(obj, path, "damageFar0", 0.0f, kBig);
    t.coin = LevelTable(obj, path, "coin", 0.0f, 1.0e9f);
    return t;
}

// A single template (boss, coin box): one entry 0 per damage table.
GameData::UnitTables SingleTables(const json& obj, const std::string& path, float minScale, float maxScale) {
    // Scale, health and coin still have one entry per level, but damageNear0 and damageFar0 are
    // plain numbers in the JSON and become vectors of length 1. Indexing those two by level would
    // run past the end.
    GameData::UnitTables t;
    t.scale = LevelTable(obj, path, "scale", minScale, maxScale);
    t.hpNear = LevelTable(obj, path, "hpNear", 1e-3f, kBig);
    t.hpFar = LevelTable(obj, path, "hpFar", 1e-3f, kBig);
    t.damageNear0 = {NumberField(obj, path, "damageNear0", 0.0f, kBig)};
    t.damageFar0 = {NumberField(obj, path, "damageFar0", 0.0f, kBig)};
    t.coin = LevelTable(obj, path, "coin", 0.0f, 1.0e9f);
    return t;
}

std::vector<vt::Vec4> Trail(const json& obj, const std::string& path, std::string_view key) {
    const std::string p = Join(path, key);
    const json& a = Array(Field(obj, path, key), p, GameData::kLevels, GameData::kLevels);
    std::vector<vt::Vec4> out;
    for (std::size_t i = 0; i < a.size(); ++i)
        out.push_back(ColorOf(a[i], At(p, i)));
    return out;
}

std::vector<std::string> Names(const json& obj, const std::string& path, std::string_view key) {
    const std::string p = Join(path, key);
    const json& a = Array(Field(obj, path, key), p, GameData::kLevels, GameData::kLevels);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i].is_string()) Fail(At(p, i), "expected a text, found " + Describe(a[i]));
        out.push_back(a[i].get<std::string>());
    }
    return out;
}

// The path prefix is fixed, so obj has to be the "adUnits" object. An empty identifier is refused
// just like a value of the wrong type.
std::string UnitId(const json& obj, std::string_view key) {
    const json& v = Field(obj, "adUnits", key);
    if (!v.is_string() || v.get<std::string>().empty())
        Fail(Join("adUnits", key), "expected a non-empty text, found " + Describe(v));
    return v.get<std::string>();
}

// Each field is required, so the default values in the class do not survive a successful read. The
// first failure throws and drops d, which is why one error is reported at a time.
GameData Read(const json& root) {
    GameData d;
    const json& heroes = Field(root, "", "heroes");
    d.near = HeroTables(Field(heroes, "heroes", "near"), "heroes.near");
    d.far = HeroTables(Field(heroes, "heroes", "far"), "heroes.far");
    d.phep = HeroTables(Field(heroes, "heroes", "phep"), "heroes.phep");

    const json& bosses = Array(Field(root, "", "bosses"), "bosses", GameData::kMinBosses, 64);
    for (std::size_t i = 0; i < bosses.size(); ++i) {
        const std::string p = At("bosses", i);
        GameData::Boss b;
        const json& name = Field(bosses[i], p, "name");
        if (!name.is_string()) Fail(p + ".name", "expected a text, found " + Describe(name));
        b.name = name.get<std::string>();
        // "bossScale" is a single number, apart from the ten-entry "scale" table that SingleTables
        // reads from the same object.
        b.scale = NumberField(bosses[i], p, "bossScale", kMinHeroScale, 2.5f);
        b.color = ColorOf(Field(bosses[i], p, "color"), p + ".color");
        b.tables = SingleTables(bosses[i], p, kMinHeroScale, 2.5f);
        d.bosses.push_back(std::move(b));
    }
    d.box = SingleTables(Field(root, "", "box"), "box", kMinBoxScale, kMaxHeroScale);

    const json& proj = Field(root, "", "projectile");
    d.trailFar = Trail(Field(proj, "projectile", "trail"), "projectile.trail", "far");
    d.trailPhep = Trail(Field(proj, "projectile", "trail"), "projectile.trail", "phep");

    const json& board = Field(root, "", "board");
    d.boardPosition = Vec3Of(Field(board, "board", "position"), "board.position");
    d.boardScale = Vec3Of(Field(board, "board", "scale"), "board.scale", 0.01f, 100.0f);

    // kSpawnPoints is a minimum: a file may list up to 64 points, and the extra ones are kept in
    // file order.
    const json& spawns = Array(Field(root, "", "spawnPoints"), "spawnPoints", GameData::kSpawnPoints, 64);
    for (std::size_t i = 0; i < spawns.size(); ++i)
        d.spawnPoints.push_back(Vec3Of(spawns[i], At("spawnPoints", i)));

    const json& markers = Field(root, "", "markers");
    d.posStartPlane = Vec3Of(Field(markers, "markers", "PosStartPlane"), "markers.PosStartPlane");
    d.posEndPlane = Vec3Of(Field(markers, "markers", "PosEndPlane"), "markers.PosEndPlane");
    // These are the exact JSON keys, and their order fixes the meaning of enemyMarkers[0] to [2].
    // GamePlayScene::Build names its marker objects by the same order, so both places must change
    // together.
    const char* names[3] = {"Ground_13 (4,0)_Enemy", "Ground_3 (4,2)_Enemy", "Ground_4 (0,2)_Enemy"};
    for (int i = 0; i < 3; ++i)
        d.enemyMarkers[static_cast<std::size_t>(i)] =
            Vec3Of(Field(markers, "markers", names[i]), Join("markers", names[i]));

    const json& cam = Field(root, "", "camera");
    d.cameraPosition = Vec3Of(Field(cam, "camera", "position"), "camera.position");
    d.cameraEuler = Vec3Of(Field(cam, "camera", "euler"), "camera.euler", -360.0f, 360.0f);
    d.cameraFieldOfView = NumberField(cam, "camera", "fieldOfView", 10.0f, 120.0f);

    // The ring must go all the way round; fewer than 4 pieces would leave gaps.
    const json& pieces = Array(Field(root, "", "multiplierPieces"), "multiplierPieces", 4, 24);
    for (std::size_t i = 0; i < pieces.size(); ++i)
        d.multiplierPieces.push_back(IntField(pieces[i], At("multiplierPieces", i), 1, 1000));

    const json& heroNames = Field(root, "", "heroNames");
    // The ATK_ values index an array of three directly, so they must stay within 0 to 2.
    d.heroNames[ATK_NEAR] = Names(heroNames, "heroNames", "near");
    d.heroNames[ATK_FAR] = Names(heroNames, "heroNames", "far");
    d.heroNames[ATK_PHEP] = Names(heroNames, "heroNames", "phep");
    const json& ads = Field(root, "", "adUnits");
    d.adUnits.banner = UnitId(ads, "banner");
    d.adUnits.interstitial = UnitId(ads, "interstitial");
    d.adUnits.rewarded = UnitId(ads, "rewarded");
    d.adUnits.appOpen = UnitId(ads, "appOpen");
    return d;
}

// An empty pointer means that no replacement is set. The static sits inside the function, so it is
// constructed on first use and does not depend on the initialisation order of other files.
std::unique_ptr<GameData>& ActiveSlot() {
    static std::unique_ptr<GameData> active;
    return active;
}

} // namespace

// Writes error only on failure; on success the caller's string stays as it was.
std::optional<GameData> GameData::Parse(std::string_view text, std::string& error) {
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) { // a syntax error, or a number too large for a double
        error = std::string("game data: not valid JSON (") + e.what() + ")";
        return std::nullopt;
    }
    // A separate try block from the one above, so that malformed text is reported as invalid JSON
    // and a bad value by its path.
    try {
        return Read(root);
    } catch (const DataError& e) {
        error = std::string("game data: ") + e.what();
    } catch (const std::exception& e) {
        error = std::string("game data: ") + e.what();
    }
    return std::nullopt;
}

std::optional<GameData> GameData::Load(const std::string& path, std::string& error) {
    std::error_code ec;
    // On some platforms a directory opens as a stream and then yields nothing, which would show up
    // as a JSON error. With the error code the test does not throw; a path that does not exist
    // gives false and fails at the open below.
    if (std::filesystem::is_directory(path, ec)) {
        error = "game data: '" + path + "' is a directory, not a data file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "game data: cannot read '" + path + "'";
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file leaves the text empty, and Parse then reports it as invalid JSON.
    text << in.rdbuf();
    auto data = Parse(text.str(), error);
    // Puts the file name after Parse's message, as in "game data: heroes.near.hpNear[3]: 0 is
    // outside 0.001 .. 1e+30 (in 'my.json')".
    if (!data) error = error + " (in '" + path + "')";
    return data;
}

const GameData& GameData::Embedded() {
    // The lambda runs on the first call only. If it throws, the static stays uninitialised and the
    // next call tries again.
    static const GameData data = [] {
        std::string error;
        auto d = Parse(vantorel_data::EmbeddedGameData(), error);
        // The built-in copy is checked by the test suite; a broken one is a build fault.
        if (!d) throw std::logic_error("built-in " + error);
        return std::move(*d);
    }();
    return data;
}

// A reference to a replacement lasts only until the next SetActive or ResetActive, which destroys
// that object; the embedded copy lives until the program exits.
const GameData& GameData::Active() {
    if (const auto& a = ActiveSlot()) return *a;
    return Embedded();
}

void GameData::SetActive(GameData data) { ActiveSlot() = std::make_unique<GameData>(std::move(data)); }

void GameData::ResetActive() { ActiveSlot().reset(); }

// Any value other than ATK_FAR and ATK_PHEP gets the melee tables, so an unknown type is not
// reported.
const GameData::UnitTables& GameData::Hero(int typePlayer) const {
    if (typePlayer == ATK_FAR) return far;
    if (typePlayer == ATK_PHEP) return phep;
    return near;
}
