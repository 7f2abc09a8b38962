// The sampler strip: the sample view and the Load, Save, source, Wait and
// Record buttons under it.

#include "editor/VespraContent.h"

#include "PluginProcessor.h"

namespace
{
    using C = Space::Colours;
} // namespace

void VespraContent::buildSampler (juce::Rectangle<int> area)
{
    const int x = area.getX(), y = area.getY();

    sampleView = std::make_unique<SampleView> (processor);
    sampleView->setBounds (x + 8, y + 22, 300, 70);
    sampleView->onError = [this] (const juce::String& error) { showNotice (error); };
    addAndMakeVisible (*sampleView);

    const int row = y + 98;
    auto* load = button ("Load", { x + 8, row, 50, 22 }, C::violet);
    auto* save = button ("Save", { x + 62, row, 50, 22 }, C::violet);
    sourceButton = button ("Resample", { x + 116, row, 72, 22 }, C::violet);
    waitButton = button ("Wait", { x + 192, row, 48, 22 }, C::violet);
    recordButton = button ("Record", { x + 244, row, 64, 22 }, C::crimson);

    load->setTooltip ("Load a sound: WAV, AIFF, FLAC, Ogg or MP3 (up to 60 s)");
    save->setTooltip ("Save the sample as WAV, AIFF or FLAC (24-bit)");
    sourceButton->setTooltip ("What Record captures: Vespra's own output (Resample) or its audio input (Input)");
    waitButton->setTooltip ("Start recording at the first sound rather than at once");
    recordButton->setTooltip ("Record up to 60 s; silence is trimmed and the level raised to -1 dB");
    waitButton->setClickingTogglesState (true);
    waitButton->setToggleState (true, juce::dontSendNotification);
}
