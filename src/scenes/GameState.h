#pragma once
// The one way back to a new game's process-wide state: the values that outlive a scene
// load (ConstanceGame), every component's static `instance`, the active data file and the
// installed services. The program calls it at teardown and every test fixture before and
// after its case; a new static value or `instance` gets its line here.
void ResetGameState();
