// A small X session manager for the log-off walk: it takes one client and tells on standard
// output what the client says; standard input tells it what to send.
//
// Output lines: "address ID-LIST" first (the value for SESSION_MANAGER), then "registered",
// "interact-request", "interact-done cancel=0|1", "save-done success=0|1",
// "shutdown-cancelled" (sent by us after a save that refused the log-off) and "closed".
// Input lines: "save any" and "save none" (a log-off's save, with the client allowed to ask the
// user or not), "die". It ends when the client has gone or its input closes.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

// Exported by libICE, without a header: keeps the listener off the network.
extern "C" int _IceTransNoListen(const char *protocol);

namespace {

SmsConn Client = nullptr;
IceConn Connection = nullptr;
bool RefusedShutdown = false;

void Say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

Bool AnyLocalHost(char *)
{
    return True;  // the listener is a local socket only
}

// The client's end may come as a broken connection rather than a goodbye; libICE's own handler
// would end this process on it.
void IgnoreBrokenConnection(IceConn) {}

Status RegisterClient(SmsConn conn, SmPointer, char *previousId)
{
    std::free(previousId);
    char *id = SmsGenerateClientID(conn);
    const Status result = SmsRegisterClientReply(conn, id);
    std::free(id);
    Say("registered");
    // A new client is asked to save its state once, with nothing ending.
    SmsSaveYourself(conn, SmSaveLocal, False, SmInteractStyleNone, False);
    return result;
}

void InteractRequest(SmsConn conn, SmPointer, int)
{
    Say("interact-request");
    SmsInteract(conn);
}

void InteractDone(SmsConn, SmPointer, Bool cancelShutdown)
{
    RefusedShutdown = cancelShutdown;
    Say(cancelShutdown ? "interact-done cancel=1" : "interact-done cancel=0");
}

void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void SaveYourselfPhase2Request(SmsConn conn, SmPointer)
{
    SmsSaveYourselfPhase2(conn);
}

void SaveYourselfDone(SmsConn conn, SmPointer, Bool success)
{
    Say(success ? "save-done success=1" : "save-done success=0");
    if (RefusedShutdown) {
        RefusedShutdown = false;
        SmsShutdownCancelled(conn);
        Say("shutdown-cancelled");
    }
}

void CloseConnection(SmsConn conn, SmPointer, int count, char **reasons)
{
    SmFreeReasons(count, reasons);
    SmsCleanUp(conn);
    Client = nullptr;
}

void SetProperties(SmsConn, SmPointer, int count, SmProp **properties)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}

void DeleteProperties(SmsConn, SmPointer, int count, char **names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void GetProperties(SmsConn conn, SmPointer)
{
    SmsReturnProperties(conn, 0, nullptr);
}

Status NewClient(SmsConn conn, SmPointer, unsigned long *mask, SmsCallbacks *callbacks, char **)
{
    Client = conn;
    *mask = 0;
    callbacks->register_client.callback = RegisterClient;
    callbacks->interact_request.callback = InteractRequest;
    callbacks->interact_done.callback = InteractDone;
    callbacks->save_yourself_request.callback = SaveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = SaveYourselfDone;
    callbacks->close_connection.callback = CloseConnection;
    callbacks->set_properties.callback = SetProperties;
    callbacks->delete_properties.callback = DeleteProperties;
    callbacks->get_properties.callback = GetProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
        | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask
        | SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask
        | SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    return 1;
}

void Command(const std::string &line)
{
    if (!Client) {
        Say("error no client");
        return;
    }
    if (line == "save any")
        SmsSaveYourself(Client, SmSaveBoth, True, SmInteractStyleAny, False);
    else if (line == "save none")
        SmsSaveYourself(Client, SmSaveBoth, True, SmInteractStyleNone, False);
    else if (line == "die")
        SmsDie(Client);
    else
        Say("error unknown command");
}

// Reads what is there on standard input and runs each whole line.
bool ReadCommands(std::string &pending)
{
    char buffer[256];
    const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0)
        return false;
    pending.append(buffer, std::size_t(count));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
        Command(pending.substr(0, end));
        pending.erase(0, end + 1);
    }
    return true;
}

} // namespace

int main()
{
    char error[256] = "";
    _IceTransNoListen("tcp");
    IceSetIOErrorHandler(IgnoreBrokenConnection);
    if (!SmsInitialize("knautscher-test", "1.0", NewClient, nullptr, AnyLocalHost,
                       sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int listenCount = 0;
    IceListenObj *listeners = nullptr;
    if (!IceListenForConnections(&listenCount, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    for (int i = 0; i < listenCount; ++i)
        IceSetHostBasedAuthProc(listeners[i], AnyLocalHost);
    char *ids = IceComposeNetworkIdList(listenCount, listeners);
    std::printf("address %s\n", ids);
    std::fflush(stdout);
    std::free(ids);

    // Ends with the client's connection, or when standard input closes, and takes its
    // listening socket away with it.
    std::string pending;
    for (bool closed = false; !closed;) {
        std::vector<pollfd> watched;
        watched.push_back({STDIN_FILENO, POLLIN, 0});
        watched.push_back({Connection ? IceConnectionNumber(Connection) : -1, POLLIN, 0});
        for (int i = 0; i < listenCount; ++i)
            watched.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        if (poll(watched.data(), watched.size(), -1) < 0)
            break;
        if (watched[0].revents && !ReadCommands(pending))
            break;
        if (Connection && watched[1].revents) {
            if (IceProcessMessages(Connection, nullptr, nullptr) != IceProcessMessagesSuccess) {
                IceCloseConnection(Connection);
                Connection = nullptr;
                closed = true;
            }
        }
        for (int i = 0; i < listenCount; ++i) {
            if (!watched[2 + i].revents || Connection)
                continue;
            IceAcceptStatus accepted;
            Connection = IceAcceptConnection(listeners[i], &accepted);
            if (accepted != IceAcceptSuccess)
                Connection = nullptr;
        }
    }
    Say("closed");
    IceFreeListenObjs(listenCount, listeners);
    return 0;
}
