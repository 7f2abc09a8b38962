#include "editor/StandaloneInput.h"

#include <juce_audio_utils/juce_audio_utils.h>

// Not self-contained: needs the modules above.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace StandaloneInput
{
bool isMuted()
{
    // Finds the standalone window only when running as the standalone.
    if (auto* holder = juce::StandalonePluginHolder::getInstance())
        return (bool) holder->getMuteInputValue().getValue();
    return false;
}
} // namespace StandaloneInput
