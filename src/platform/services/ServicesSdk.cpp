/*
 * Gives two status enums printable names; a value outside the enumerators leaves the switch and
 * becomes "Unknown", and the views point at literals that never expire.
 */
#include "platform/services/ServicesSdk.h"

namespace vt {

std::string_view DependencyStatusName(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::Unavailable: return "Unavailable";
    }
    return "Unknown";
}

std::string_view FetchOutcomeName(FetchOutcome outcome) {
    switch (outcome) {
    case FetchOutcome::Completed: return "Completed";
    case FetchOutcome::Faulted: return "Faulted";
    case FetchOutcome::Canceled: return "Canceled";
    }
    return "Unknown";
}

} // namespace vt
