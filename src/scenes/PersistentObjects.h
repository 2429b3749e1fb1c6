#pragma once
// What the first scene leaves behind for every later one: the sound manager and the ads
// controller. A run that starts in another scene creates them all the same. Each is made
// only while none exists, so calling this again changes nothing.
namespace vt {
class AdNetwork;
class Engine;
} // namespace vt

// `ads` is not owned and must outlive the engine's objects; null (in-memory runs) leaves the
// controller without a network, as if it never initialised. The unit ids come from the
// active game data.
void CreatePersistentObjects(vt::Engine& engine, vt::AdNetwork* ads = nullptr);
