// Replaces a process-wide hook (a static std::function the workbench asks in
// place of a dialog or a question) for as long as this object lives, and
// puts the previous one back: no later test meets a hook that captured
// objects long gone.
#ifndef SCOPEDHOOK_H
#define SCOPEDHOOK_H

#include <utility>

template <typename Function> class ScopedHook {
public:
    ScopedHook(Function &hook, Function replacement)
        : hook(hook)
        , previous(hook)
    {
        hook = std::move(replacement);
    }
    ~ScopedHook() { hook = std::move(previous); }
    ScopedHook(const ScopedHook &) = delete;
    ScopedHook &operator=(const ScopedHook &) = delete;

private:
    Function &hook;
    Function previous;
};

#endif
