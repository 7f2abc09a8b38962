#pragma once

#include "ParamIndex.h"

#include <stdexcept>
#include <string>

namespace VespraTest
{
/** Index of the parameter with this id; tests name parameters by id. */
inline int paramIndex (const std::string& id)
{
    const int index = Vespra::ParamIndex::find (id);
    if (index < 0)
        throw std::invalid_argument ("no parameter " + id);
    return index;
}
} // namespace VespraTest
