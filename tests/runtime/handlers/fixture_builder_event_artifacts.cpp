// The fixture builder lives in the tools library, which this test program
// does not link; each of its files is compiled once more here, one apiece.
#include "tools/recording_fixture/event_artifacts.cpp"
