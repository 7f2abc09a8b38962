#pragma once

/** The standalone application's own audio input switch. The framework's
    standalone window mutes the input by default, to avoid feedback, so a
    take from the input would wait for sound forever. Message thread only. */
namespace StandaloneInput
{
/** Whether Vespra runs as the standalone application and its audio input is
    muted there; false in any plug-in host. */
bool isMuted();
} // namespace StandaloneInput
