#pragma once
// What the first scene leaves behind for every later one: the sound manager (and later
// the ads controller). A run that starts in another scene creates them all the same.
namespace vt {
class Engine;
}

void CreatePersistentObjects(vt::Engine& engine);
