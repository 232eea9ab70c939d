// The forms --explain prints its table in.
#pragma once

// How --explain prints the run's table: aligned plain text, a Markdown table, or JSON for a
// program (the web page reads it so).
enum class ExplainFormat { Text, Markdown, Json };
