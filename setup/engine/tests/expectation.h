#pragma once
// Expectation files: a text kept in the tests (ENGINE_EXPECTED_DIR/<name>.txt) that a run's
// description must equal. A difference is shown as a unified diff. Setting ENGINE_EXPECTED_UPDATE=1
// writes the descriptions into the files instead, on purpose; every rewritten file is then read
// by eye (git diff) before it is committed.
#include <gtest/gtest.h>

#include <string>

testing::AssertionResult MatchesExpectation(const std::string& Name, const std::string& Actual);
