#pragma once
// What the first scene leaves behind for every later one: the sound manager, the ads
// controller and the remote-config control (its messaging handlers are added once per
// run). A run that starts in another scene creates them all the same. Each is made only
// while none exists, so calling this again changes nothing.
namespace vt {
class AdNetwork;
class Engine;
class Scene;
} // namespace vt

// `ads` is not owned and must outlive the engine's objects; null (in-memory runs) leaves the
// controller without a network, as if it never initialised. The unit ids come from the
// active game data.
void CreatePersistentObjects(vt::Engine& engine, vt::AdNetwork* ads = nullptr);

// The splash's reminder: a NotificationManager in `scene`, which schedules one reminder
// when the scene starts. The splash carries one; a run that starts in another scene gets
// one in its starting scene, so every launch schedules exactly one.
void AddLaunchReminder(vt::Scene& scene);
