#pragma once

// Counts heap allocations made by the current thread while a ScopedAllocationCount is alive. The test
// binary replaces malloc and friends and the global operator new, so an allocation anywhere below the
// code under test, in the framework or the standard library included, is seen.
namespace AllocationCounter
{
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    long count() const;

private:
    long start;
};
} // namespace AllocationCounter
