// Death handler base.
#include "kits/flight/FlightOnDead.h"

namespace kits {

void FlightOnDead::reflect(engine::ClassInfo& info) { info.method<&FlightOnDead::OnDead>("OnDead"); }

void FlightOnDead::OnDead(const engine::Ref<engine::GameObject>&) {}

} // namespace kits
