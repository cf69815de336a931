#include "tests/support/fakeenginehost.h"

#include <algorithm>

int TFakeEngineHost::CalculatePartyLevel() {
    Calls.append("CalculatePartyLevel");
    return Level;
}

int TFakeEngineHost::PostedCount(QEvent::Type Message) const {
    return static_cast<int>(std::count(Posted.begin(), Posted.end(), Message));
}
