/*
 * Plays a computed stereo signal through two JACK output ports while copying whatever reaches two
 * input ports into preallocated buffers. JACK's process callback drives it: it counts frames,
 * writes the signal for them and records once the count reaches the frame that arm() set. The test
 * thread and the callback share atomics for the frame count, the armed frame and the heard flag,
 * plus a semaphore that wakes waits to check their condition again. A test opens the probe,
 * connects ports with feed() and recordFrom(), calls arm(), then waitForRecording() before it
 * reads the buffers.
 */
#include "JackProbe.h"

#include <ctime>

#include <cerrno>
#include <chrono>
#include <cstdint>

namespace
{
    /** A well-mixed 32-bit hash (the finaliser of MurmurHash3), so neighbouring frames are unrelated. */
    uint32_t mix (uint32_t x)
    {
        // Each step can be undone (xor-shifts, odd multipliers), so two different inputs never
        // give the same hash.
        x ^= x >> 16;
        x *= 0x85EBCA6Bu;
        x ^= x >> 13;
        x *= 0xC2B2AE35u;
        x ^= x >> 16;
        return x;
    }
}

JackProbe::JackProbe (const std::string& clientName, float amplitudeToUse, size_t recordFrames)
    : amplitude (amplitudeToUse)
{
    // The semaphore and the buffers must exist before jack_activate(), because callbacks can run
    // from then on.
    sem_init (&serverNews, 0, 0);
    for (auto& channel : recording)
        channel.assign (recordFrames, 0.0f);

    jack_status_t status {};
    client = jack_client_open (clientName.c_str(), JackNoStartServer, &status);
    if (client == nullptr)
        return;

    const char* outNames[] = { "out_l", "out_r" };
    const char* inNames[] = { "in_l", "in_r" };
    for (int c = 0; c < 2; ++c)
    {
        outputs[c] = jack_port_register (client, outNames[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        inputs[c] = jack_port_register (client, inNames[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }

    // Callbacks have to be set before activation. If any step fails the client is closed and
    // nulled, which isOpen() reports and the destructor relies on.
    if (jack_set_process_callback (client, process, this) != 0 || jack_set_port_registration_callback (client, portRegistered, this) != 0
        || jack_set_port_connect_callback (client, portConnected, this) != 0 || jack_activate (client) != 0)
    {
        jack_client_close (client);
        client = nullptr;
    }
}

JackProbe::~JackProbe()
{
    if (client != nullptr)
    {
        // Stops the callbacks first, since they post to the semaphore destroyed below.
        jack_deactivate (client);
        jack_client_close (client);
    }
    sem_destroy (&serverNews);
}

float JackProbe::signal (int channel, size_t frame) const
{
    // Doubling the frame gives each channel its own input: frame 5 hashes from 10 on the left and
    // 11 on the right. The top 24 bits then scale to [-1, 1), so 12582912 becomes 0.5 before the
    // amplitude.
    const auto bits = mix ((uint32_t) frame * 2u + (uint32_t) channel + 0x9E3779B9u);
    // 24 bits of the hash: every value is exact in a float.
    return amplitude * ((float) (bits >> 8) / 8388608.0f - 1.0f);
}

int JackProbe::process (jack_nframes_t frames, void* self)
{
    auto& probe = *static_cast<JackProbe*> (self);
    // Relaxed is enough here, as this callback is the only writer of framesDone.
    const size_t start = probe.framesDone.load (std::memory_order_relaxed);
    const size_t from = probe.armedAt.load (std::memory_order_acquire);
    const size_t capacity = probe.recording[0].size();
    bool heard = false;

    for (int c = 0; c < 2; ++c)
    {
        auto* out = static_cast<float*> (jack_port_get_buffer (probe.outputs[c], frames));
        const auto* in = static_cast<const float*> (jack_port_get_buffer (probe.inputs[c], frames));
        for (jack_nframes_t i = 0; i < frames; ++i)
        {
            out[i] = probe.signal (c, start + i);
            const size_t frame = start + i;
            // Subtracting after the first test avoids from + capacity, which would wrap while from
            // is still SIZE_MAX (not armed).
            if (frame >= from && frame - from < capacity)
                probe.recording[(size_t) c][frame - from] = in[i];
            heard = heard || in[i] != 0.0f;
        }
    }

    // Released after the samples are written, so a thread that acquires this count also sees them.
    probe.framesDone.store (start + frames, std::memory_order_release);
    // True only in the cycle that contains the end. Armed at 4096 with 1000 frames, the end is
    // 5096, which the 256-frame cycle starting at 4864 reaches.
    const bool filled = from != SIZE_MAX && start < from + capacity && from + capacity <= start + frames;
    if ((heard && ! probe.heardSomething.exchange (true)) || filled)
        probe.tellWaiter();
    return 0;
}

void JackProbe::portRegistered (jack_port_id_t, int, void* self) { static_cast<JackProbe*> (self)->tellWaiter(); }

void JackProbe::portConnected (jack_port_id_t, jack_port_id_t, int, void* self) { static_cast<JackProbe*> (self)->tellWaiter(); }

void JackProbe::tellWaiter() const noexcept
{
    // A post wakes one wait; posts that pile up only cost the waiter a check each.
    sem_post (&serverNews);
}

bool JackProbe::waitUntil (const std::function<bool()>& condition, int timeoutMs) const
{
    // sem_clockwait() takes an absolute time, so repeated wakes don't extend the timeout. The
    // carry keeps tv_nsec below one second: 700 ms plus 500 ms becomes 1 s and 200 ms.
    timespec deadline {};
    clock_gettime (CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    deadline.tv_nsec += (long) (timeoutMs % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }

    for (;;)
    {
        if (condition())
            return true;
        // Other failures, such as an interrupting signal, just loop. On timeout a last check
        // catches a change that came with the deadline.
        if (sem_clockwait (&serverNews, CLOCK_MONOTONIC, &deadline) != 0 && errno == ETIMEDOUT)
            return condition();
    }
}

bool JackProbe::waitForPort (const std::string& name, int timeoutMs) const
{
    return client != nullptr && waitUntil ([&] { return jack_port_by_name (client, name.c_str()) != nullptr; }, timeoutMs);
}

std::string JackProbe::portNames() const
{
    std::string names;
    if (const char** ports = client != nullptr ? jack_get_ports (client, nullptr, nullptr, 0) : nullptr)
    {
        for (auto** port = ports; *port != nullptr; ++port)
            names += std::string (*port) + "\n";
        jack_free (ports);
    }
    return names;
}

bool JackProbe::feed (int channel, const std::string& destination)
{
    auto* port = jack_port_by_name (client, destination.c_str());
    if (port == nullptr)
        return false;

    // The framework joins the Standalone's inputs to the system's capture ports: only our
    // signal may reach them.
    if (const char** others = jack_port_get_all_connections (client, port))
    {
        for (auto** other = others; *other != nullptr; ++other)
            jack_disconnect (client, *other, destination.c_str());
        jack_free (others);
    }
    // Cleared before connecting, so sound arriving afterwards sets the flag and posts again.
    heardSomething.store (false);
    return jack_connect (client, jack_port_name (outputs[channel]), destination.c_str()) == 0;
}

bool JackProbe::recordFrom (const std::string& source, int channel)
{
    heardSomething.store (false);

    // Only that source may reach our input: a client that connects its outputs to every input it
    // finds (as the framework does where no system ports exist, under PipeWire) is undone first,
    // and a connection it already made to this input is the one wanted.
    const char* input = jack_port_name (inputs[channel]);
    if (const char** others = jack_port_get_all_connections (client, inputs[channel]))
    {
        for (auto** other = others; *other != nullptr; ++other)
            if (source != *other)
                jack_disconnect (client, *other, input);
        jack_free (others);
    }
    const int result = jack_connect (client, source.c_str(), input);
    // EEXIST means the connection was already there, which counts as success.
    return result == 0 || result == EEXIST;
}

bool JackProbe::feeds (int channel, const std::string& destination) const
{
    return client != nullptr && jack_port_connected_to (outputs[channel], destination.c_str());
}

bool JackProbe::recordsFrom (const std::string& source, int channel) const
{
    return client != nullptr && jack_port_connected_to (inputs[channel], source.c_str());
}

size_t JackProbe::arm()
{
    // A cycle or two ahead of the one running now, so no cycle records half.
    const size_t from = framesDone.load (std::memory_order_acquire) + 4096;
    // With 10000 frames done, recording starts at 14096, and recorded sample 0 is that frame's
    // input.
    armedAt.store (from, std::memory_order_release);
    return from;
}

bool JackProbe::waitForRecording (int timeoutMs) const
{
    return waitUntil ([this] {
        const size_t from = armedAt.load (std::memory_order_acquire);
        // Unarmed must be ruled out first, because adding the length to SIZE_MAX would wrap to a
        // small number and look finished.
        return from != SIZE_MAX && framesDone.load (std::memory_order_acquire) >= from + recording[0].size();
    },
                      timeoutMs);
}

jack_nframes_t JackProbe::getSampleRate() const { return client != nullptr ? jack_get_sample_rate (client) : 0; }
