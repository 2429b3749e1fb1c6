/*
 * Schedules its object's removal at start, so creators need not track it.
 */
#include "units/EffectExplosionControl.h"

#include "platform/Engine.h"

void EffectExplosionControl::Start() { vt::Destroy(gameObject(), kLifetime); }
