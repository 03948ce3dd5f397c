#pragma once

// How much of the processor the launcher's background work may take.
namespace fh::platform {

// The processors this process may run on (its affinity: `taskset`, a job object, the
// system's own limits), at least 1. Not the machine's count: a launcher held to two of
// sixteen cores must size its work for two.
unsigned usable_cores();

// Threads for long work in the background (hashing the client package): one fewer than the
// usable processors, so one stays free for the window and its page; at least 1.
unsigned background_workers();

}  // namespace fh::platform
