// What stands on the city's streets for show: kerbs and sidewalks, zebra crossings, trees, parked cars and
// traffic lights. None of it collides or moves; each block's share is one mesh, drawn from a few shared ones.
#pragma once

#include <vector>

#include "content/city/City.h"

namespace engine {
class Random;
}

namespace content::city {

// The raised sidewalk round the block centred at `center`, with its kerb.
void buildSidewalk(engine::Runtime& rt, engine::GameObject& parent, glm::vec3 center);
// Trees, parked cars and traffic lights round every block, and the crossings at every junction, from the
// city's own random stream `own`; nothing within a clearing.
void dressStreets(engine::Runtime& rt, engine::GameObject& parent, engine::Random& own,
                  const std::vector<Clearing>& keepClear);

} // namespace content::city
