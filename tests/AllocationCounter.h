#pragma once

#include <cstdint>

/** Counts heap allocations and frees made by the calling thread while a scope is armed.
    operator new/delete and malloc/free are interposed for the whole test binary. */
namespace AllocationCounter
{
    struct Counts
    {
        int64_t allocations = 0;
        int64_t deallocations = 0;
    };

    class Scope
    {
    public:
        Scope();
        ~Scope();
        Counts counts() const;

    private:
        Counts start;
    };
}
