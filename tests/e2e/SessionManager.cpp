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

void Say(const char *Line)
{
    std::printf("%s\n", Line);
    std::fflush(stdout);
}

Bool AnyLocalHost(char *)
{
    return True;  // the listener is a local socket only
}

// The client's end may come as a broken connection rather than a goodbye; libICE's own handler
// would end this process on it.
void IgnoreBrokenConnection(IceConn) {}

Status RegisterClient(SmsConn Conn, SmPointer, char *PreviousId)
{
    std::free(PreviousId);
    char *Id = SmsGenerateClientID(Conn);
    const Status Result = SmsRegisterClientReply(Conn, Id);
    std::free(Id);
    Say("registered");
    // A new client is asked to save its state once, with nothing ending.
    SmsSaveYourself(Conn, SmSaveLocal, False, SmInteractStyleNone, False);
    return Result;
}

void InteractRequest(SmsConn Conn, SmPointer, int)
{
    Say("interact-request");
    SmsInteract(Conn);
}

void InteractDone(SmsConn, SmPointer, Bool CancelShutdown)
{
    RefusedShutdown = CancelShutdown;
    Say(CancelShutdown ? "interact-done cancel=1" : "interact-done cancel=0");
}

void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void SaveYourselfPhase2Request(SmsConn Conn, SmPointer)
{
    SmsSaveYourselfPhase2(Conn);
}

void SaveYourselfDone(SmsConn Conn, SmPointer, Bool Success)
{
    Say(Success ? "save-done success=1" : "save-done success=0");
    if (RefusedShutdown) {
        RefusedShutdown = false;
        SmsShutdownCancelled(Conn);
        Say("shutdown-cancelled");
    }
}

void CloseConnection(SmsConn Conn, SmPointer, int Count, char **Reasons)
{
    SmFreeReasons(Count, Reasons);
    SmsCleanUp(Conn);
    Client = nullptr;
}

void SetProperties(SmsConn, SmPointer, int Count, SmProp **Properties)
{
    for (int I = 0; I < Count; ++I)
        SmFreeProperty(Properties[I]);
    std::free(Properties);
}

void DeleteProperties(SmsConn, SmPointer, int Count, char **Names)
{
    for (int I = 0; I < Count; ++I)
        std::free(Names[I]);
    std::free(Names);
}

void GetProperties(SmsConn Conn, SmPointer)
{
    SmsReturnProperties(Conn, 0, nullptr);
}

Status NewClient(SmsConn Conn, SmPointer, unsigned long *Mask, SmsCallbacks *Callbacks, char **)
{
    Client = Conn;
    *Mask = 0;
    Callbacks->register_client.callback = RegisterClient;
    Callbacks->interact_request.callback = InteractRequest;
    Callbacks->interact_done.callback = InteractDone;
    Callbacks->save_yourself_request.callback = SaveYourselfRequest;
    Callbacks->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
    Callbacks->save_yourself_done.callback = SaveYourselfDone;
    Callbacks->close_connection.callback = CloseConnection;
    Callbacks->set_properties.callback = SetProperties;
    Callbacks->delete_properties.callback = DeleteProperties;
    Callbacks->get_properties.callback = GetProperties;
    *Mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
        | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask
        | SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask
        | SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    return 1;
}

void Command(const std::string &Line)
{
    if (!Client) {
        Say("error no client");
        return;
    }
    if (Line == "save any")
        SmsSaveYourself(Client, SmSaveBoth, True, SmInteractStyleAny, False);
    else if (Line == "save none")
        SmsSaveYourself(Client, SmSaveBoth, True, SmInteractStyleNone, False);
    else if (Line == "die")
        SmsDie(Client);
    else
        Say("error unknown command");
}

// Reads what is there on standard input and runs each whole line.
bool ReadCommands(std::string &Pending)
{
    char Buffer[256];
    const ssize_t Count = read(STDIN_FILENO, Buffer, sizeof Buffer);
    if (Count <= 0)
        return false;
    Pending.append(Buffer, std::size_t(Count));
    for (std::size_t End; (End = Pending.find('\n')) != std::string::npos;) {
        Command(Pending.substr(0, End));
        Pending.erase(0, End + 1);
    }
    return true;
}

} // namespace

int main()
{
    char Error[256] = "";
    _IceTransNoListen("tcp");
    IceSetIOErrorHandler(IgnoreBrokenConnection);
    if (!SmsInitialize("knautscher-test", "1.0", NewClient, nullptr, AnyLocalHost,
                       sizeof Error, Error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", Error);
        return 1;
    }
    int ListenCount = 0;
    IceListenObj *Listeners = nullptr;
    if (!IceListenForConnections(&ListenCount, &Listeners, sizeof Error, Error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", Error);
        return 1;
    }
    for (int I = 0; I < ListenCount; ++I)
        IceSetHostBasedAuthProc(Listeners[I], AnyLocalHost);
    char *Ids = IceComposeNetworkIdList(ListenCount, Listeners);
    std::printf("address %s\n", Ids);
    std::fflush(stdout);
    std::free(Ids);

    // Ends with the client's connection, or when standard input closes, and takes its
    // listening socket away with it.
    std::string Pending;
    for (bool Closed = false; !Closed;) {
        std::vector<pollfd> Watched;
        Watched.push_back({STDIN_FILENO, POLLIN, 0});
        Watched.push_back({Connection ? IceConnectionNumber(Connection) : -1, POLLIN, 0});
        for (int I = 0; I < ListenCount; ++I)
            Watched.push_back({IceGetListenConnectionNumber(Listeners[I]), POLLIN, 0});
        if (poll(Watched.data(), Watched.size(), -1) < 0)
            break;
        if (Watched[0].revents && !ReadCommands(Pending))
            break;
        if (Connection && Watched[1].revents) {
            if (IceProcessMessages(Connection, nullptr, nullptr) != IceProcessMessagesSuccess) {
                IceCloseConnection(Connection);
                Connection = nullptr;
                Closed = true;
            }
        }
        for (int I = 0; I < ListenCount; ++I) {
            if (!Watched[2 + I].revents || Connection)
                continue;
            IceAcceptStatus Accepted;
            Connection = IceAcceptConnection(Listeners[I], &Accepted);
            if (Accepted != IceAcceptSuccess)
                Connection = nullptr;
        }
    }
    Say("closed");
    IceFreeListenObjs(ListenCount, Listeners);
    return 0;
}
