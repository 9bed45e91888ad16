// The main of the engine's machine tests: the build's own machine tool, programs and expectation files,
// unless the environment names others (so that a test program also runs by hand).
#include <gtest/gtest.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    setenv("WINHOST", ENGINE_TEST_WINHOST, 0);
    setenv("ENGINE_BIN", ENGINE_TEST_BIN, 0);
    setenv("ENGINE_EXPECTED_DIR", ENGINE_TEST_EXPECTED, 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
