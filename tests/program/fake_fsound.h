// Test double of the sound library's set-up calls: records every call and lets a test choose the
// drivers of each output type and which of them fail to initialise, with which error code.
#ifndef VELMO_TESTS_FAKE_FSOUND_H
#define VELMO_TESTS_FAKE_FSOUND_H

#include <string>
#include <vector>

namespace fake {

void reset(); // no drivers anywhere, every initialisation succeeds, no calls recorded
void setDrivers(int outputType, const std::vector<std::string> &names);
void failInit(int outputType, int driver, int errorCode);
std::vector<std::string> calls(); // e.g. "SetOutput(2)", "Init(44100,32,0)"
bool initialised();

} // namespace fake

#endif
