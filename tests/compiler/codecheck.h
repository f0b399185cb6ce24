// Reading the code a compiled source holds: its instruction lines, one function's
// lines, one statement's text, and checks of runs of lines within them.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

using Lines = std::vector<std::string>;

// The lines of a text, without their newlines.
Lines lines_of(const std::string &text);

// The instruction and label lines of an output, each ending in a newline, after a
// leading newline: comments and empty lines dropped, label numbers written as L#.
std::string code_of(const std::string &output);

// The lines of function name from its label up to its closing comments, comment
// lines dropped.
Lines function_lines(const std::string &output, const std::string &name);
// The same for a source compiled with the options.
Lines compiled_function(const std::string &source, const std::string &name,
                        std::vector<std::string> options = {});

// The text written for one statement: the declarations, then the function head up to
// and including its locals, an empty statement that takes the prologue, and the
// statement on a line of its own, closed by "}". The text runs from the statement's
// echo line to the next echo line.
std::string statement_code(const std::string &decls, const std::string &head, const std::string &stmt,
                           std::vector<std::string> options = {});

// One statement and the whole text it must write (see statement_code).
struct StatementRow {
  const char *head;  // the function head up to and including its locals
  const char *stmt;
  const char *code;
};
// Compiles each row after the declarations and expects its text exactly.
void check_statements(const std::string &decls, const std::vector<StatementRow> &rows);

// Each block appears as a run of whole lines starting at a line start (code as from
// code_of), each after the one before.
::testing::AssertionResult has_blocks(const std::string &code, const Lines &blocks);
// The text appears exactly once.
::testing::AssertionResult has_once(const std::string &code, const std::string &text);
// The text does not appear.
::testing::AssertionResult lacks(const std::string &code, const std::string &text);

// The wanted lines appear in this order, each one after the one before.
::testing::AssertionResult in_order(const Lines &have, const Lines &want);
// How many of the lines are exactly this one.
size_t count(const Lines &have, const std::string &line);
