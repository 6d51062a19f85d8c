#pragma once

// The JACK tests' own client: plays a known stereo signal from two output ports and records two
// input ports, frame for frame on the same clock, so that what a client between them did to the
// signal can be read off sample by sample. The signal is a function of the frame number alone
// (no table), and the recording is allocated before the client starts: the process callback
// allocates nothing and takes no lock. A test waits on what the server tells the probe: a port
// registered, a connection made or undone, the first signal heard back, the recording full; each
// wakes the waiting test through a semaphore, which the process callback may post.

#include <jack/jack.h>
#include <semaphore.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class JackProbe
{
public:
    /** Opens a client on the server JACK_DEFAULT_SERVER names; records at most recordFrames. */
    JackProbe (const std::string& clientName, float amplitude, size_t recordFrames);
    ~JackProbe();

    bool isOpen() const { return client != nullptr; }

    /** The played signal at a frame, for channel 0 or 1: uniform in [-amplitude, amplitude). */
    float signal (int channel, size_t frame) const;

    /** Waits (at most timeoutMs) until a port of this name exists. */
    bool waitForPort (const std::string& name, int timeoutMs) const;

    /** Checks the condition each time the server tells the probe something (a port, a
        connection, a signal heard, the recording full) until it holds; at most timeoutMs, which
        only ends a wait that would never end. True if it held. */
    bool waitUntil (const std::function<bool()>& condition, int timeoutMs) const;

    /** Every port on the server, one name a line (for a failing test's message). */
    std::string portNames() const;

    /** Our output channel into another client's input, and its output into our input channel;
        connections other clients made to its inputs are taken away first. */
    bool feed (int channel, const std::string& destination);
    bool recordFrom (const std::string& source, int channel);

    /** Whether those connections are in the server's graph now (a client that registers its
        ports again loses them). */
    bool feeds (int channel, const std::string& destination) const;
    bool recordsFrom (const std::string& source, int channel) const;

    /** Something other than silence has come back on one of our inputs since our last
        connection was made: the client between them is running. */
    bool hasHeardSomething() const { return heardSomething.load(); }

    /** Starts the recording at the next cycle; returns the frame number it starts at. */
    size_t arm();

    /** Waits until the recording is full. */
    bool waitForRecording (int timeoutMs) const;

    /** What came back, from the frame arm() returned on. */
    const std::vector<float>& recorded (int channel) const { return recording[(size_t) channel]; }
    jack_nframes_t getSampleRate() const;

private:
    static int process (jack_nframes_t frames, void* self);
    static void portRegistered (jack_port_id_t, int, void* self);
    static void portConnected (jack_port_id_t, jack_port_id_t, int, void* self);
    void tellWaiter() const noexcept;

    jack_client_t* client = nullptr;
    jack_port_t* outputs[2] {};
    jack_port_t* inputs[2] {};
    float amplitude;
    std::vector<float> recording[2];
    std::atomic<size_t> framesDone { 0 };
    std::atomic<size_t> armedAt { SIZE_MAX };
    std::atomic<bool> heardSomething { false };
    mutable sem_t serverNews {};
};
