#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
// The framework's own step of its message loop (Linux and Windows), which the
// tests run to deliver what was posted, such as a dismissed menu's deletion.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// Small helpers for driving and looking at editor components in tests.
namespace EditorTest
{
/** Delivers every message waiting on the message thread. */
inline void dispatchPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

/** A mouse event at pos on c, as the framework would deliver it. */
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), int clicks = 1, juce::Point<float> downPos = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, downPos, now, clicks, false);
}

inline juce::MouseWheelDetails wheel (float deltaY)
{
    juce::MouseWheelDetails details;
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    return details;
}

/** Renders c and its children at the given scale into an opaque image
    (transparent parts over black). */
inline juce::Image render (juce::Component& c, float scale = 1.0f)
{
    juce::Image image (juce::Image::RGB, juce::roundToInt ((float) c.getWidth() * scale), juce::roundToInt ((float) c.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, true);
    return image;
}

/** The largest difference of any colour channel between two renders over area. */
inline int largestDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int largest = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = juce::jmax (largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()));
        }
    return largest;
}

/** The pixels where two renders differ, as a list of rectangles. */
inline juce::RectangleList<int> differences (const juce::Image& a, const juce::Image& b)
{
    juce::RectangleList<int> changed;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                changed.addWithoutMerging ({ x, y, 1, 1 });
    return changed;
}

/** Whether area holds every one of pixels. */
inline bool covers (const juce::RectangleList<int>& area, const juce::RectangleList<int>& pixels)
{
    for (const auto& p : pixels)
        if (!area.containsRectangle (p))
            return false;
    return true;
}

/** Whether any pixel of image outside area differs from the background. */
inline bool paintsOutside (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (!area.contains (x, y) && image.getPixelAt (x, y) != background)
                return true;
    return false;
}

/** The mean of each channel over area. */
inline juce::Colour meanColour (const juce::Image& image, juce::Rectangle<int> area)
{
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x, ++n)
        {
            const auto c = image.getPixelAt (x, y);
            r += c.getRed();
            g += c.getGreen();
            b += c.getBlue();
        }
    n = juce::jmax (n, 1);
    return juce::Colour ((juce::uint8) (r / n), (juce::uint8) (g / n), (juce::uint8) (b / n));
}

/** Distance of two hues on the colour wheel (0..0.5). */
inline float hueDistance (juce::Colour a, juce::Colour b)
{
    const float d = std::abs (a.getHue() - b.getHue());
    return juce::jmin (d, 1.0f - d);
}
} // namespace EditorTest
