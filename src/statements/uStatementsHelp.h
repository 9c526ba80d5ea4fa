#pragma once
// The help page every statement window shows on F1.
constexpr int kStatementsHelpTopic = 113;
