#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/** A tiny HTTP server for tests, on 127.0.0.1, at a port the system picks unless one is given. Each connection is
    served on its own thread by the handler, after the request head has been read. Everything
    is bounded: reads and writes time out, and the destructor stops and joins every thread. */
class LoopbackServer
{
public:
    class Connection
    {
    public:
        /** False once the peer has gone or the server is stopping. */
        bool send (const void* data, size_t size);
        bool send (const juce::String& text);
        bool sendResponse (int status, const juce::String& body, const juce::String& extraHeaders = {});

        /** Sleeps in small steps; false as soon as the server is stopping. */
        bool pause (int ms);

        const juce::String& getRequestLine() const { return requestLine; }

    private:
        friend class LoopbackServer;
        Connection (int socketToUse, const std::atomic<bool>& stopFlag) : socket (socketToUse), stopping (stopFlag) {}

        int socket;
        const std::atomic<bool>& stopping;
        juce::String requestLine;
    };

    using Handler = std::function<void (Connection&)>;

    /** port 0 lets the system pick one; a fixed port is for an address compiled into the build. */
    explicit LoopbackServer (Handler handler, int port = 0);
    ~LoopbackServer();

    int getPort() const { return port; }
    juce::String url (const juce::String& path = "/content/plugins/Vexo1/manifest.json") const;

    int getRequestCount() const { return requests.load(); }

    //==============================================================================
    static Handler respond (int status, const juce::String& body, const juce::String& extraHeaders = {});
    /** Sends a 200 head and prefix, then chunkBytes of blanks every intervalMs until totalBytes
        (0: forever), then suffix. The body ends when the connection closes. */
    static Handler drip (const juce::String& prefix, size_t chunkBytes, int intervalMs, size_t totalBytes,
                         const juce::String& suffix = {});
    /** Accepts, reads the request and never answers. */
    static Handler silent();

private:
    void acceptLoop();

    Handler handler;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping { false };
    std::atomic<int> requests { 0 };
    std::thread acceptThread;
    std::mutex connectionsLock;
    std::vector<std::thread> connectionThreads;
    std::vector<int> openSockets;
};
