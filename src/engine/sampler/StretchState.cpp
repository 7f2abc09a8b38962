#include "StretchState.h"

namespace Vespra
{
void StretchState::prepare (double)
{
}
} // namespace Vespra
