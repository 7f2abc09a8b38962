#pragma once

#include "PluginProcessor.h"
#include "engine/Engine.h"
#include "engine/Settings.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace VespraTest
{
/** A parameter index and a value in display units. */
using ParamValue = std::pair<int, float>;

/** A processor prepared at the rate and block size, with its pending
    program-change fade already taken. */
std::unique_ptr<VespraProcessor> makeProcessor (double sampleRate = 44100.0, int blockSize = 512);

void setParams (VespraProcessor& processor, std::initializer_list<ParamValue> values);

/** The output chain made transparent but for the output stage: both choruses
    dry, the echo off and silent, Volume at its top, trim 1. */
void makeOutputDry (VespraProcessor& processor);

/** Every source's sends at 0, so that a test hears only what it switches on. */
void muteSources (VespraProcessor& processor);

/** Called between blocks with the index of the block about to run. */
using BetweenBlocks = std::function<void (int block)>;

/** Renders numFrames in blocks of blockSize (the last one shorter). midi holds
    events at positions counted from the start of the render; each is given
    to the block it falls in, at its offset there. Returns the two outputs. */
juce::AudioBuffer<float> render (juce::AudioProcessor& processor, const juce::MidiBuffer& midi, int numFrames, int blockSize = 512, const BetweenBlocks& betweenBlocks = {});

/** Engine settings where every source is silent (sends 0, no harmonics),
    every envelope is a quick full-sustain gate with full velocity scaling, and
    the sequencers stand still. Tests switch on what they listen to. */
Vespra::Settings quietSettings (double sampleRate = 44100.0);

/** Bus L and bus R of an engine render. */
struct Buses
{
    std::vector<float> left, right;
};

/** Renders numFrames of the engine in slices of 32 frames, as the processor
    does, into two cleared buses. */
Buses renderEngine (Vespra::Engine& engine, const Vespra::Settings& settings, int numFrames);

/** A stereo sample of numFrames, left and right a sine of the given period. */
Vespra::SampleData::Ptr makeSample (int numFrames, double sampleRate = 44100.0, int period = 100);
} // namespace VespraTest
