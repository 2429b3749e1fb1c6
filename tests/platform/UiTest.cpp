#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Sprites.h"
#include "platform/UiRect.h"
#include "platform/UiSystem.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using vt::Vec2;
using vt::Vec3;

class Ui : public EngineFixture {
protected:
    Ui() {
        canvas = &engine.CreateObject("Canvas");
        canvas->transform().SetLocalPosition({270, 480, 0});
        canvas->AddComponent<vt::UiRect>(Vec2{540, 960}).raycastTarget = false;
    }

    // A rect at a pixel offset from its parent (the canvas centre by default).
    vt::GameObject& Rect(const std::string& name, Vec2 offset, Vec2 size, vt::GameObject* parent = nullptr) {
        auto& o = engine.CreateObject(name, &(parent ? parent : canvas)->transform());
        o.transform().SetLocalPosition({offset, 0});
        o.AddComponent<vt::UiRect>(size);
        return o;
    }
    vt::Button& CountingButton(const std::string& name, Vec2 offset, Vec2 size, int& clicks) {
        auto& b = Rect(name, offset, size).AddComponent<vt::Button>();
        b.AddListener([&clicks] { ++clicks; });
        return b;
    }

    // Canvas points relative to the canvas centre.
    void Move(Vec2 p) { engine.input().QueueMouseMove(Vec2{270, 480} + p); }
    void Press(Vec2 p) {
        Move(p);
        engine.input().QueueMouseButton(0, true);
        Frames(1);
    }
    void Release(Vec2 p) {
        Move(p);
        engine.input().QueueMouseButton(0, false);
        Frames(1);
    }
    void Tap(Vec2 p) {
        Press(p);
        Release(p);
    }

    vt::GameObject* canvas = nullptr;
};

TEST_F(Ui, PressAndReleaseOverTheSameButtonClicksOnce) {
    int clicks = 0;
    vt::Button& b = CountingButton("Fight", {0, 0}, {200, 80}, clicks);

    Press({90, 30});
    EXPECT_TRUE(b.pressed);
    EXPECT_EQ(clicks, 0) << "a press alone is no click";
    Frames(3);
    Release({-90, -30});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b.pressed);

    Press({0, 0});
    Move({300, 0}); // off the button while held
    Frames(1);
    EXPECT_FALSE(b.pressed);
    Release({300, 0});
    EXPECT_EQ(clicks, 1) << "released elsewhere";

    Press({300, 0});
    Release({0, 0});
    EXPECT_EQ(clicks, 1) << "pressed elsewhere";

    Press({0, 0});
    Move({300, 0});
    Frames(1);
    Release({0, 0}); // back over it before letting go
    EXPECT_EQ(clicks, 2);

    // Down and up within one frame, as a fast click or a script does it.
    Move({0, 0});
    engine.input().QueueMouseButton(0, true);
    engine.input().QueueMouseButton(0, false);
    Frames(1);
    EXPECT_EQ(clicks, 3);
}

TEST_F(Ui, HiddenDisabledOrCoveredButtonsDoNotClick) {
    int clicks = 0;
    vt::Button& b = CountingButton("Shop", {0, 0}, {200, 80}, clicks);

    b.gameObject().SetActive(false);
    Tap({0, 0});
    b.gameObject().SetActive(true);
    canvas->SetActive(false); // hidden through an ancestor
    Tap({0, 0});
    canvas->SetActive(true);
    b.interactable = false;
    Tap({0, 0});
    EXPECT_FALSE(b.pressed);
    b.interactable = true;
    EXPECT_EQ(clicks, 0);

    // Turned off between press and release: no click.
    Press({0, 0});
    b.interactable = false;
    Release({0, 0});
    b.interactable = true;
    EXPECT_EQ(clicks, 0);

    auto& panel = Rect("TutorialPanel", {0, 0}, {540, 960});
    Tap({0, 0});
    EXPECT_EQ(clicks, 0) << "a panel on top takes the pointer";
    EXPECT_TRUE(engine.ui().PointerOverUi(Vec2{270, 480}));

    panel.GetComponent<vt::UiRect>()->raycastTarget = false;
    Tap({0, 0});
    EXPECT_EQ(clicks, 1) << "a rect that is no raycast target lets it through";
    panel.SetActive(false);
    Tap({0, 0});
    EXPECT_EQ(clicks, 2);
}

TEST_F(Ui, TopmostTargetAndAncestorButton) {
    int under = 0;
    int over = 0;
    vt::Button& first = CountingButton("First", {0, 0}, {200, 200}, under);
    CountingButton("Second", {100, 0}, {200, 200}, over); // later sibling: on top
    // A label on the first button is its child, so it sits above the first but below the second.
    auto& text = Rect("Text", {-50, 0}, {100, 40}, &first.gameObject());
    text.AddComponent<vt::Label>("Go");

    const auto list = engine.ui().DrawList();
    std::vector<std::string> names;
    names.reserve(list.size());
    for (auto* r : list)
        names.push_back(r->gameObject().name());
    EXPECT_EQ(names, (std::vector<std::string>{"Canvas", "First", "Text", "Second"}));

    Tap({50, 0}); // where the two overlap
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    Tap({-50, 0}); // on the label: the button it belongs to
    EXPECT_EQ(under, 1);
    EXPECT_FALSE(engine.ui().PointerOverUi(Vec2{270, 900})) << "the canvas root is no target";
    EXPECT_EQ(engine.ui().ButtonAt(Vec2{270 - 50, 480}), &first);
}

// A hit test finds a rect where the picture would draw it, after the work put off for it.
TEST_F(Ui, HitTestsSeeWhatIsPutOffForThePicture) {
    struct MovedForThePicture : vt::Component {
        void BeforeDraw() override { transform().SetLocalPosition({200, 0, 0}); }
    };
    int clicks = 0;
    vt::Button& late = CountingButton("Late", {0, 0}, {100, 100}, clicks);
    engine.DrawSoon(late.gameObject().AddComponent<MovedForThePicture>());
    EXPECT_EQ(engine.ui().ButtonAt(Vec2{270 + 200, 480}), &late);
    EXPECT_EQ(engine.ui().ButtonAt(Vec2{270, 480}), nullptr);
}

TEST_F(Ui, TouchTapClicksOnATouchDevice) {
    int clicks = 0;
    CountingButton("Spin", {0, 0}, {200, 80}, clicks);
    engine.input().SetMousePresent(false);
    const Vec2 at{270, 480};

    engine.input().QueueTouch(0, at, vt::TouchPhase::Began);
    Frames(2);
    engine.input().QueueTouch(0, at, vt::TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(clicks, 1);

    engine.input().QueueTouch(0, at, vt::TouchPhase::Began); // begins and ends in one frame
    engine.input().QueueTouch(0, at, vt::TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(clicks, 2);

    engine.input().QueueTouch(0, at, vt::TouchPhase::Began);
    Frames(1);
    engine.input().QueueTouch(0, at, vt::TouchPhase::Canceled);
    Frames(1);
    engine.input().QueueTouch(0, {10, 10}, vt::TouchPhase::Began);
    Frames(1);
    engine.input().QueueTouch(0, at, vt::TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(clicks, 2) << "a cancelled touch and one that began elsewhere do not click";

    // The mouse is not read on a touch device.
    Tap({0, 0});
    EXPECT_EQ(clicks, 2);
}

TEST_F(Ui, ClickIsTheOneClickPath) {
    std::vector<int> order;
    auto& b = Rect("Replay", {0, 0}, {100, 100}).AddComponent<vt::Button>();
    b.AddListener([&] { order.push_back(1); });
    b.AddListener([&] {
        order.push_back(2);
        b.gameObject().SetActive(false); // hiding mid-click ends no listener early
        b.AddListener([&] { order.push_back(9); });
    });
    b.AddListener([&] { order.push_back(3); });

    EXPECT_TRUE(b.Click());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(b.Click()) << "hidden";
    b.gameObject().SetActive(true);
    b.interactable = false;
    EXPECT_FALSE(b.Click()) << "not interactable";
    b.interactable = true;
    b.SetEnabled(false);
    EXPECT_FALSE(b.Click()) << "component disabled";
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(Ui, RotatedRectContains) {
    // 200 x 50 around (100, 200), turned a quarter: it stands 50 wide and 200 tall.
    auto& turned = engine.CreateObject("Turned");
    turned.transform().SetLocalPosition({100, 200, 0});
    turned.transform().SetLocalRotation(vt::EulerDegrees(0, 0, 90));
    auto& r = turned.AddComponent<vt::UiRect>(Vec2{200, 50});

    // Pivot at the bottom left, doubled by its scale, on a parent turned 45 degrees.
    auto& parent = engine.CreateObject("Parent");
    parent.transform().SetLocalPosition({300, 300, 0});
    parent.transform().SetLocalRotation(vt::EulerDegrees(0, 0, 45));
    auto& child = engine.CreateObject("Child", &parent.transform());
    child.transform().SetLocalScale({2, 2, 1});
    auto& c = child.AddComponent<vt::UiRect>(Vec2{10, 10}, Vec2{0, 0});

    const float d = 20.0f / std::sqrt(2.0f); // the child's far corner lies 20*sqrt(2) up the y axis
    struct Case {
        const vt::UiRect* rect;
        Vec2 point;
        bool inside;
    };
    const Case cases[] = {
        {&r, {100, 200}, true},
        {&r, {100, 295}, true},
        {&r, {100, 105}, true},
        {&r, {124, 200}, true},
        {&r, {130, 200}, false},
        {&r, {190, 200}, false},
        {&r, {100, 310}, false},
        {&c, {300, 301}, true},
        {&c, {300, 300 + 2 * d - 1}, true},
        {&c, {300, 300 + 2 * d + 1}, false},
        {&c, {310, 302}, false},
        {&c, {300 + d - 1, 300 + d}, true},
        {&c, {301, 299}, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.rect->Contains(k.point), k.inside)
            << k.rect->gameObject().name() << " at " << k.point.x << "," << k.point.y;

    EXPECT_NEAR(c.CanvasCenter().x, 300.0f, 1e-3f);
    EXPECT_NEAR(c.CanvasCenter().y, 300.0f + d, 1e-3f);
    EXPECT_NEAR(r.CanvasRotation(), 90.0f, 1e-3f);
    const auto corners = r.CanvasCorners(); // bottom left of the unturned rect is now bottom right
    EXPECT_NEAR(corners[0].x, 125.0f, 1e-3f);
    EXPECT_NEAR(corners[0].y, 100.0f, 1e-3f);

    auto& flat = engine.CreateObject("Flat");
    auto& zero = flat.AddComponent<vt::UiRect>(Vec2{0, 10});
    EXPECT_FALSE(zero.Contains({0, 0})) << "a rect without area holds nothing";
}

TEST(UiImage, FillAmountStaysInRange) {
    vt::Image img("Ring");
    EXPECT_FLOAT_EQ(img.fillAmount, 1.0f);
    img.fillAmount = 1.5f;
    EXPECT_FLOAT_EQ(img.fillAmount, 1.0f);
    img.fillAmount = 0.25f;
    img.fillAmount -= 0.5f;
    EXPECT_FLOAT_EQ(img.fillAmount, 0.0f);
    img.fillAmount += 0.4f;
    EXPECT_FLOAT_EQ(img.fillAmount, 0.4f);
    img.fillAmount = std::nanf("");
    EXPECT_FLOAT_EQ(img.fillAmount, 0.0f);
}

// 2D triggers ---------------------------------------------------------------------------

struct EnterLog : vt::Component {
    void OnTriggerEnter2D(vt::UiRect& other) override { seen.push_back(other.gameObject().name()); }
    std::vector<std::string> seen;
};

// Turns its object by a fixed step per frame, like the win screen's needle.
struct Spin : vt::Component {
    void Update() override { transform().Rotate({0, 0, -10}); }
};

vt::UiRect& TriggerRect(vt::GameObject& o, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    auto& r = o.AddComponent<vt::UiRect>(size, pivot);
    r.isTrigger2D = true;
    return r;
}

TEST_F(Ui, TurningNeedleEntersEachPieceOnceInOrder) {
    // Four pieces on a ring around the canvas centre, and a needle pivoted at the centre.
    const struct {
        const char* name;
        Vec2 at;
    } pieces[] = {{"Piece Holder Up", {0, 150}},
                  {"Piece Holder Right", {150, 0}},
                  {"Piece Holder Down", {0, -150}},
                  {"Piece Holder Left", {-150, 0}}};
    std::vector<EnterLog*> pieceLogs;
    for (const auto& p : pieces) {
        auto& o = Rect(p.name, p.at, {80, 80});
        o.GetComponent<vt::UiRect>()->isTrigger2D = true;
        pieceLogs.push_back(&o.AddComponent<EnterLog>());
    }
    auto& needle = engine.CreateObject("Kim", &canvas->transform());
    TriggerRect(needle, {10, 200}, {0.5f, 0.0f}).hasBody2D = true;
    auto& log = needle.AddComponent<EnterLog>();
    needle.AddComponent<Spin>();

    Frames(2); // the first fixed step falls in the second frame
    EXPECT_EQ(log.seen, (std::vector<std::string>{"Piece Holder Up"})) << "the start position reads at once";
    Frames(43); // the last step sees the needle 440 degrees round
    EXPECT_EQ(log.seen, (std::vector<std::string>{"Piece Holder Up", "Piece Holder Right", "Piece Holder Down",
                                                  "Piece Holder Left", "Piece Holder Up", "Piece Holder Right"}));
    EXPECT_EQ(pieceLogs[0]->seen, (std::vector<std::string>{"Kim", "Kim"})) << "both sides hear the begin";
    EXPECT_EQ(pieceLogs[2]->seen, (std::vector<std::string>{"Kim"}));
}

TEST_F(Ui, TriggerPairsNeedABodyAndBeginAgainAfterLeaving) {
    auto& a = Rect("A", {0, 0}, {100, 100});
    auto& b = Rect("B", {50, 0}, {100, 100});
    auto& ra = *a.GetComponent<vt::UiRect>();
    ra.isTrigger2D = true;
    b.GetComponent<vt::UiRect>()->isTrigger2D = true;
    auto& logA = a.AddComponent<EnterLog>();
    auto& logB = b.AddComponent<EnterLog>();

    Frames(5);
    EXPECT_TRUE(logA.seen.empty()) << "two triggers without a body never meet";
    ra.hasBody2D = true;
    Frames(5);
    EXPECT_EQ(logA.seen, (std::vector<std::string>{"B"})) << "begin only, not every step";
    EXPECT_EQ(logB.seen, (std::vector<std::string>{"A"}));

    b.transform().SetLocalPosition({100, 0, 0}); // edges touch: apart
    Frames(2);
    b.transform().SetLocalPosition({99, 0, 0});
    Frames(2);
    b.SetActive(false);
    Frames(2);
    b.SetActive(true);
    Frames(2);
    EXPECT_EQ(logA.seen, (std::vector<std::string>{"B", "B", "B"}));

    // Rotated 45 degrees, B's corner reaches toward A: overlap depends on the turn.
    b.transform().SetLocalPosition({115, 0, 0});
    Frames(2);
    EXPECT_EQ(logA.seen.size(), 3u) << "square B at 115 is clear of A";
    b.transform().SetLocalRotation(vt::EulerDegrees(0, 0, 45));
    Frames(2);
    EXPECT_EQ(logA.seen.size(), 4u) << "its corner now reaches 115 - 70.7 < 50";
    // Off A's corner along the diagonal: the boxes around both overlap, the rects do not.
    b.transform().SetLocalPosition({105, 105, 0});
    Frames(2);
    b.transform().SetLocalPosition({80, 80, 0});
    Frames(2);
    EXPECT_EQ(logA.seen.size(), 5u) << "clear at 105,105 (98.5 > 70.7 along the diagonal), in at 80,80";
}

TEST_F(Ui, ARectThatStopsBeingATriggerLeavesItsPairs) {
    auto& a = Rect("A", {0, 0}, {100, 100});
    auto& b = Rect("B", {50, 0}, {100, 100});
    auto& ra = *a.GetComponent<vt::UiRect>();
    auto& rb = *b.GetComponent<vt::UiRect>();
    ra.isTrigger2D = true;
    ra.hasBody2D = true;
    auto& logA = a.AddComponent<EnterLog>();

    Frames(3);
    EXPECT_TRUE(logA.seen.empty()) << "B is no trigger yet";
    rb.isTrigger2D = true;
    Frames(3);
    EXPECT_EQ(logA.seen, (std::vector<std::string>{"B"}));
    rb.isTrigger2D = false;
    Frames(3);
    rb.isTrigger2D = ra.isTrigger2D; // copied from another rect's flag
    Frames(3);
    EXPECT_EQ(logA.seen, (std::vector<std::string>{"B", "B"})) << "it left while no trigger and began again";
}

TEST_F(Ui, StandingTriggersSeeChangesBesideTheirOwnTransform) {
    auto& a = Rect("A", {0, 0}, {100, 100});
    auto& ra = *a.GetComponent<vt::UiRect>();
    ra.isTrigger2D = true;
    ra.hasBody2D = true;
    auto& logA = a.AddComponent<EnterLog>();
    auto& holder = engine.CreateObject("Holder", &canvas->transform());
    auto& b = Rect("B", {200, 0}, {100, 100}, &holder);
    auto& rb = *b.GetComponent<vt::UiRect>();
    rb.isTrigger2D = true;
    // A third trigger with a body, far off, so that A losing its body leaves a step to run.
    auto& c = Rect("C", {0, 400}, {10, 10});
    c.GetComponent<vt::UiRect>()->isTrigger2D = true;
    c.GetComponent<vt::UiRect>()->hasBody2D = true;

    Frames(3);
    EXPECT_TRUE(logA.seen.empty());
    const struct {
        const char* what;
        std::function<void()> in, out;
    } changes[] = {
        {"a wider rect",
         [&] {
             rb.size = {500, 100};
         },
         [&] {
             rb.size = {100, 100};
         }},
        {"a pivot past its edge",
         [&] {
             rb.pivot = {1.6f, 0.5f};
         },
         [&] {
             rb.pivot = {0.5f, 0.5f};
         }},
        {"a parent moved",
         [&] {
             holder.transform().SetLocalPosition({-120, 0, 0});
         },
         [&] {
             holder.transform().SetLocalPosition({0, 0, 0});
         }},
    };
    std::size_t begins = 0;
    for (const auto& change : changes) {
        change.in();
        Frames(3);
        EXPECT_EQ(logA.seen.size(), ++begins) << change.what;
        Frames(3);
        EXPECT_EQ(logA.seen.size(), begins) << change.what << ": one begin while it stays";
        change.out();
        Frames(3);
    }

    // Overlapping all along, the pair goes with A's body and begins again with it.
    rb.size = {500, 100};
    ra.hasBody2D = false;
    Frames(3);
    EXPECT_EQ(logA.seen.size(), begins) << "no body, no pair";
    ra.hasBody2D = true;
    Frames(3);
    EXPECT_EQ(logA.seen, std::vector<std::string>(4, "B"));
}

// Appends "self<-other" to a log shared by several rects.
struct SharedEnterLog : vt::Component {
    explicit SharedEnterLog(std::vector<std::string>* l) : log(l) {}
    void OnTriggerEnter2D(vt::UiRect& other) override {
        log->push_back(gameObject().name() + "<-" + other.gameObject().name());
    }
    std::vector<std::string>* log;
};

TEST_F(Ui, TriggerBeginsGoInDrawOrderNotInTheOrderRectsWereMade) {
    auto& first = engine.CreateObject("First", &canvas->transform());
    auto& second = engine.CreateObject("Second", &canvas->transform());
    std::vector<std::string> log;
    auto trigger = [&](const std::string& name, vt::GameObject& parent, Vec2 at, bool body) {
        auto& o = Rect(name, at, {100, 100}, &parent);
        auto& r = *o.GetComponent<vt::UiRect>();
        r.isTrigger2D = true;
        r.hasBody2D = body;
        o.AddComponent<SharedEnterLog>(&log);
    };
    trigger("Y", second, {60, 0}, false); // made first, drawn last
    trigger("X", first, {-60, 0}, false);
    trigger("H", first, {0, 0}, true); // overlaps both, drawn between them

    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"X<-H", "H<-X", "H<-Y", "Y<-H"}));
}

// Destroys the other side on contact.
struct Eater : vt::Component {
    void OnTriggerEnter2D(vt::UiRect& other) override {
        ++eaten;
        vt::Destroy(other.gameObject());
    }
    int eaten = 0;
};

// Counts into a number that outlives the object.
struct EnterCounter : vt::Component {
    explicit EnterCounter(int* n) : count(n) {}
    void OnTriggerEnter2D(vt::UiRect&) override { ++*count; }
    int* count;
};

TEST_F(Ui, PairsOfADestroyedObjectAreSkipped) {
    auto& hunter = Rect("Hunter", {0, 0}, {100, 100});
    auto& hr = *hunter.GetComponent<vt::UiRect>();
    hr.isTrigger2D = true;
    hr.hasBody2D = true;
    auto& eater = hunter.AddComponent<Eater>();
    auto& prey = Rect("Prey", {10, 0}, {50, 50});
    prey.GetComponent<vt::UiRect>()->isTrigger2D = true;
    int preyHeard = 0;
    prey.AddComponent<EnterCounter>(&preyHeard);

    Frames(3);
    EXPECT_EQ(eater.eaten, 1);
    EXPECT_EQ(preyHeard, 0) << "the prey was destroyed before its side of the begin";
    EXPECT_EQ(engine.FindAny("Prey"), nullptr);
}

} // namespace

namespace {

// A sprite registered as a painter is painted once, when first looked up; a painting of the
// wrong size is refused then; a plain registration of the same name replaces the painter.
TEST(Sprites, PaintersPaintOnFirstLookUpOnly) {
    int paints = 0;
    auto square = [&paints](int side, std::size_t bytes) {
        return [&paints, side, bytes] {
            ++paints;
            return vt::SpriteImage{side, side, std::vector<std::uint8_t>(bytes, 7)};
        };
    };
    vt::Sprites::RegisterPainter("test:lazy", square(2, 16));
    vt::Sprites::RegisterPainter("test:bad", square(2, 3));
    vt::Sprites::RegisterPainter("test:replaced", square(2, 16));
    vt::Sprites::Register("test:replaced", vt::SpriteImage{1, 1, {1, 2, 3, 4}});
    EXPECT_EQ(paints, 0);

    const vt::SpriteImage* lazy = vt::Sprites::Find("test:lazy");
    ASSERT_NE(lazy, nullptr);
    EXPECT_EQ(lazy->width, 2);
    EXPECT_EQ(lazy->rgba, std::vector<std::uint8_t>(16, 7));
    EXPECT_EQ(vt::Sprites::Find("test:lazy"), lazy);
    EXPECT_EQ(paints, 1);

    EXPECT_EQ(vt::Sprites::Find("test:bad"), nullptr);
    EXPECT_EQ(vt::Sprites::Find("test:bad"), nullptr);
    EXPECT_EQ(paints, 2);

    ASSERT_NE(vt::Sprites::Find("test:replaced"), nullptr);
    EXPECT_EQ(vt::Sprites::Find("test:replaced")->width, 1);
    EXPECT_EQ(paints, 2);
}

} // namespace
