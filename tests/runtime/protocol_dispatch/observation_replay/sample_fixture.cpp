// The sample-stream frame writer of the stream core's tests, compiled once
// more into this program so that both suites build frames the same way.
#include "tests/observation-core/sample_stream/fixture.cpp"
