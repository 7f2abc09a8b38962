#pragma once

#include "PluginProcessor.h"
#include "editor/VespraContent.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace EditorTest
{
/** A processor with its panel, and ways to find the control of a parameter. */
struct PanelFixture : ::testing::Test
{
    enum class Kind
    {
        knob,
        fader,
        choice
    };

    struct Bound
    {
        Kind kind;
        juce::Component* control;
    };

    PanelFixture()
        : panel (std::make_unique<VespraContent> (processor)) {}

    juce::RangedAudioParameter& param (int index) { return *processor.apvts.getParameter (Vespra::paramDef (index).id); }

    float displayValue (int index) { return param (index).convertFrom0to1 (param (index).getValue()); }

    /** Every control that follows parameter `index`, found by moving the
        parameter and watching which controls move with it. */
    std::vector<Bound> controlsOf (int index)
    {
        std::vector<double> sliderValues;
        std::vector<int> choices;
        for (auto& s : panel->sliders())
            sliderValues.push_back (s->getValue());
        for (auto& c : panel->choiceControls())
            choices.push_back (c->currentIndex());

        auto& p = param (index);
        const float before = p.getValue();
        p.setValueNotifyingHost (before < 0.5f ? 1.0f : 0.0f);

        std::vector<Bound> found;
        for (size_t i = 0; i < panel->sliders().size(); ++i)
            if (panel->sliders()[i]->getValue() != sliderValues[i])
            {
                auto* s = panel->sliders()[i].get();
                found.push_back ({ s->getSliderStyle() == juce::Slider::LinearVertical ? Kind::fader : Kind::knob, s });
            }
        for (size_t i = 0; i < panel->choiceControls().size(); ++i)
            if (panel->choiceControls()[i]->currentIndex() != choices[i])
                found.push_back ({ Kind::choice, panel->choiceControls()[i].get() });

        p.setValueNotifyingHost (before);
        return found;
    }

    /** The one control of parameter `index` (fails the test if not exactly one). */
    Bound controlOf (int index)
    {
        const auto found = controlsOf (index);
        EXPECT_EQ (found.size(), 1u) << "parameter " << index;
        return found.empty() ? Bound{ Kind::knob, nullptr } : found.front();
    }

    /** Switches the Labels button on or off, as a click does. */
    void switchLabels (bool on) { panel->topBar().getLabelsButton().setToggleState (on, juce::sendNotificationSync); }

    juce::Slider& sliderOf (int index) { return *dynamic_cast<juce::Slider*> (controlOf (index).control); }
    ChoiceControl& choiceOf (int index) { return *dynamic_cast<ChoiceControl*> (controlOf (index).control); }

    VespraProcessor processor;
    std::unique_ptr<VespraContent> panel;
};
} // namespace EditorTest
