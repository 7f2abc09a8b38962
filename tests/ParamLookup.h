#pragma once

#include "Params.h"

#include <stdexcept>
#include <string>

namespace VespraTest
{
/** Index of the parameter with this id; tests name parameters by id. */
inline int paramIndex (const std::string& id)
{
    for (int i = 0; i < Vespra::numParams; ++i)
        if (id == Vespra::paramDef (i).id)
            return i;
    throw std::invalid_argument ("no parameter " + id);
}
} // namespace VespraTest
