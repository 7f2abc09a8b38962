#include "PluginProcessor.h"

#include <gtest/gtest.h>

TEST (VespraProcessor, HasItsIdentity)
{
    VespraProcessor processor;
    EXPECT_EQ (processor.getName(), "Vespra 26");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
}
