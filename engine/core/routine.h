// Routines: C++20 coroutines that wait seconds of scaled time or one frame and then go on.
// A routine runs at once up to its first wait; the scene resumes it after the frame's updates.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace pel {

// co_await WaitSeconds{3}: resumes once 3 s of scaled game time have passed.
struct WaitSeconds {
    double seconds;
};
// co_await NextFrame{}: resumes in the next frame.
struct NextFrame {};

class Routine {
public:
    struct promise_type {
        double wakeTime = 0;
        std::int64_t wakeFrame = -1;
        std::exception_ptr error;
        std::coroutine_handle<promise_type> child;
        std::coroutine_handle<promise_type> parent;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitSeconds wait);
        std::suspend_always await_transform(NextFrame);
        // co_await another routine: it runs now and this one goes on when it has finished.
        std::suspend_always await_transform(Routine&& child);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine()
    {
        if (handle_) handle_.destroy();
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// Identifies a started routine so that its behaviour can stop it.
struct RoutineId {
    std::uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
};

}
