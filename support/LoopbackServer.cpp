/*
 * Serves canned or scripted HTTP answers to a client under test. The constructor binds and
 * listens, then one thread accepts connections and starts a further thread for each, which reads
 * the request, runs the handler and ends the answer. The handler object is shared, so it can run
 * on several threads at once and any state it captures must allow that. The stopping flag is what
 * ends the loops, and sockets stay open until the destructor has joined their threads.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
    void setTimeouts (int socket, int ms)
    {
        // Splits milliseconds into seconds and microseconds: 2500 becomes 2 s and 500000 µs.
        timeval tv { ms / 1000, (ms % 1000) * 1000 };
        setsockopt (socket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof (tv));
        setsockopt (socket, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof (tv));
    }

    // The request head, up to its blank line; at most 16 KiB and two seconds.
    juce::String readRequestHead (int socket)
    {
        std::string head;
        char buffer[1024];
        const auto deadline = juce::Time::getMillisecondCounter() + 2000;

        while (head.find ("\r\n\r\n") == std::string::npos && head.size() < 16384
               && juce::Time::getMillisecondCounter() < deadline)
        {
            const auto got = ::recv (socket, buffer, sizeof (buffer), 0);

            if (got <= 0)
                break;

            head.append (buffer, (size_t) got);
        }

        // Only the request line is kept. An early end of the input yields whatever arrived,
        // possibly an empty string.
        return juce::String (head).upToFirstOccurrenceOf ("\r\n", false, false);
    }

    juce::String reasonFor (int status)
    {
        switch (status)
        {
            case 200: return "OK";
            case 302: return "Found";
            case 404: return "Not Found";
            case 500: return "Internal Server Error";
            default: return "Status";
        }
    }
}

bool LoopbackServer::Connection::send (const void* data, size_t size)
{
    auto* bytes = static_cast<const char*> (data);

    while (size > 0)
    {
        if (stopping.load())
            return false;

        // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE
        // and end the whole test process.
        const auto sent = ::send (socket, bytes, size, MSG_NOSIGNAL);

        if (sent <= 0)
            return false;

        // The kernel may take only part of the data, so the loop goes on with the rest: if 600 of
        // 1000 bytes went out, 400 remain.
        bytes += sent;
        size -= (size_t) sent;
    }

    return true;
}

bool LoopbackServer::Connection::send (const juce::String& text)
{
    return send (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool LoopbackServer::Connection::sendResponse (int status, const juce::String& body, const juce::String& extraHeaders)
{
    juce::String head;
    // Content-Length counts UTF-8 bytes, not characters. The blank line follows extraHeaders
    // directly, so each header passed in must bring its own CRLF.
    head << "HTTP/1.1 " << status << " " << reasonFor (status) << "\r\n"
         << "Content-Length: " << (int) body.getNumBytesAsUTF8() << "\r\n"
         << "Connection: close\r\n"
         << extraHeaders
         << "\r\n";
    return send (head) && send (body);
}

bool LoopbackServer::Connection::pause (int ms)
{
    // A wait of 25 ms sleeps 10, 10 and 5, so a stop is noticed after about 10 ms at most.
    for (int waited = 0; waited < ms; waited += 10)
    {
        if (stopping.load())
            return false;

        juce::Thread::sleep (juce::jmin (10, ms - waited));
    }

    return ! stopping.load();
}

LoopbackServer::LoopbackServer (Handler handlerToUse, int portToUse)
    : handler (std::move (handlerToUse))
{
    listener = ::socket (AF_INET, SOCK_STREAM, 0);

    // A fixed port may still hold connections of an earlier run in TIME_WAIT.
    const int reuse = 1;
    if (listener >= 0)
        ::setsockopt (listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof (reuse));

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    address.sin_port = htons ((uint16_t) portToUse);

    socklen_t length = sizeof (address);

    // If any step fails, port stays 0 and no thread starts; the destructor still closes a listener
    // that was opened. getsockname replaces a requested port 0 with the one the system picked.
    if (listener < 0
        || ::bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
        || ::listen (listener, 16) != 0
        || ::getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length) != 0)
        return;

    port = ntohs (address.sin_port);
    acceptThread = std::thread ([this] { acceptLoop(); });
}

LoopbackServer::~LoopbackServer()
{
    stopping.store (true);

    // Once the accept thread has ended, no connection can be added, so the lists below are
    // complete.
    if (acceptThread.joinable())
        acceptThread.join();

    {
        const std::lock_guard<std::mutex> lock (connectionsLock);

        // Wakes handlers blocked in a read or write.
        for (auto socket : openSockets)
            ::shutdown (socket, SHUT_RDWR);
    }

    for (auto& thread : connectionThreads)
        thread.join();

    // Closed only after the joins: a descriptor freed earlier could be reused elsewhere while a
    // handler still wrote to it.
    for (auto socket : openSockets)
        ::close (socket);

    if (listener >= 0)
        ::close (listener);
}

juce::String LoopbackServer::url (const juce::String& path) const
{
    return "http://127.0.0.1:" + juce::String (port) + path;
}

void LoopbackServer::acceptLoop()
{
    while (! stopping.load())
    {
        pollfd waiting { listener, POLLIN, 0 };

        // The 20 ms limit brings the loop back to the stopping flag even when no client connects.
        if (::poll (&waiting, 1, 20) <= 0)
            continue;

        const auto socket = ::accept (listener, nullptr, nullptr);

        if (socket < 0)
            continue;

        setTimeouts (socket, 2000);
        // Counts accepted connections, before anything has been read from them.
        ++requests;

        const std::lock_guard<std::mutex> lock (connectionsLock);
        openSockets.push_back (socket);
        // After the handler returns, shutting down the write side tells the client the answer is
        // over, which is how a body without Content-Length ends.
        connectionThreads.emplace_back ([this, socket] {
            Connection connection (socket, stopping);
            connection.requestLine = readRequestHead (socket);

            if (handler != nullptr)
                handler (connection);

            ::shutdown (socket, SHUT_WR);
        });
    }
}

LoopbackServer::Handler LoopbackServer::respond (int status, const juce::String& body, const juce::String& extraHeaders)
{
    // Captures copies, so the handler outlives the arguments it was made from.
    return [=] (Connection& connection) { connection.sendResponse (status, body, extraHeaders); };
}

LoopbackServer::Handler LoopbackServer::drip (const juce::String& prefix, size_t chunkBytes, int intervalMs,
                                              size_t totalBytes, const juce::String& suffix)
{
    return [=] (Connection& connection) {
        if (! connection.send ("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n" + prefix))
            return;

        const std::string chunk (chunkBytes, ' ');

        // Sends whole chunks only, so the total rounds up: 10 bytes in chunks of 4 gives 12
        // blanks. With a total of 0 the loop ends only by a failed send or a stop, and the suffix
        // is never sent.
        for (size_t sent = 0; totalBytes == 0 || sent < totalBytes; sent += chunkBytes)
            if (! connection.send (chunk.data(), chunk.size()) || ! connection.pause (intervalMs))
                return;

        connection.send (suffix);
    };
}

LoopbackServer::Handler LoopbackServer::silent()
{
    // Returning early would end the answer, and the client would see a closed connection instead
    // of a silent one.
    return [] (Connection& connection) {
        // Holds the connection open without a word until the server stops (bounded by the test).
        while (connection.pause (50))
        {
        }
    };
}
