#pragma once

// A stand-in for an X server that misbehaves, for loading the module or running the harness while
// DISPLAY names it. It listens on 127.0.0.1 (TCP port 6000 + its display number), on the abstract
// socket a local display of that number uses, and on a socket file of its own, and treats every
// connection the same way.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class StandInXServer
{
public:
    enum class Behaviour
    {
        silent,              // accepts, reads, never answers: a frozen server, a stalled forwarding
        answersHalfTheSetUp, // sends the first bytes of a set-up answer, then nothing
        answersOnlyTheSetUp, // accepts the connection set-up, then answers no request
        refusesTheSetUp,     // refuses the connection set-up, as a server refuses a client without its cookie
        floods,              // accepts the connection set-up, then sends events without pause and answers no request
        trickles,            // sends a long set-up answer one byte at a time, 10 ms apart, without end
        closes               // closes each connection at once
    };

    enum class Endpoint { tcp, abstractSocket, socketFile };

    struct Connection
    {
        Endpoint endpoint;
        std::string received; // every byte the client sent
    };

    explicit StandInXServer (Behaviour behaviour);
    ~StandInXServer();

    int displayNumber() const { return number; }
    const std::string& socketFile() const { return socketPath; }

    // Blocks until this many connections have been made and closed by the client, and returns them.
    // A client that keeps its connection open keeps this waiting.
    std::vector<Connection> waitForClosedConnections (size_t count);

    // Waits at most this long for this many connections to have been made, open or closed since;
    // returns how many have been.
    size_t waitForConnections (size_t count, std::chrono::milliseconds longest);

private:
    struct Client
    {
        int socket;
        Connection connection;
        size_t sent = 0; // bytes flooded or trickled
    };

    void serve();
    void accept (int listener, Endpoint endpoint);
    bool serveClient (Client& client, short events);
    bool readFrom (Client& client);
    static bool hasSentSetUp (const Client& client);
    bool floodsNow (const Client& client) const;
    bool flood (Client& client);
    bool trickle (Client& client);

    Behaviour behaviour;
    int number = -1;
    std::string folder, socketPath;
    int tcpListener = -1, abstractListener = -1, fileListener = -1;
    int stopPipe[2] = { -1, -1 };
    std::vector<Client> clients;

    std::mutex lock;
    std::condition_variable connectionsChanged;
    std::vector<Connection> closed;
    size_t made = 0;
    std::thread thread;
};

// A DISPLAY number at which nothing listens, neither on TCP nor on a local socket: a display that
// refuses.
int refusingDisplayNumber();
