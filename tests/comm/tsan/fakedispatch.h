#pragma once

#include <mutex>
#include <vector>

// The sessions that the stress's SDK threads call back.
namespace fakedispatch {

enum Kind { Login, Status, Progress, RemoteTest };

struct Live
{
    Kind kind;
    void *key;          // connection of a login, else the session handle
    void *handle;
    void *callback;
    void *user;
};

// Guards both lists; the SDK threads call back while holding it, so a stop,
// which takes it too, returns only once no callback of its session runs.
std::mutex &lock();
std::vector<Live> &live();
// User pointers of stopped sessions, called now and then as late reports.
std::vector<void *> &ghosts();

} // namespace fakedispatch
