// Table-driven tests: one case type, the input and what it should give, and the one failure
// message that names the case, so that a failure inside a table's loop says which row it was.
#pragma once
#include <gtest/gtest.h>

#include <string>

// A row of a table; several inputs or results go in a std::tuple or std::pair.
template <class In, class Want> struct Case {
  In in;
  Want want;
};

// Streamed after an expectation inside the loop: "case " and the row's input as GoogleTest
// prints values (strings quoted and escaped, tuples in parentheses).
template <class In, class Want> std::string on_case(const Case<In, Want>& c) {
  return "case " + testing::PrintToString(c.in);
}
