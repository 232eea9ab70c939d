// The forms --format asks for, of the worksheet and of the class summary.
#pragma once

// What --format asks: how --worksheet prints the sheet (text, Markdown, or a standalone HTML
// page) and --summary the summary (text, Markdown, or CSV); Html is the sheet's, Csv the
// summary's alone.
enum class WorksheetFormat { Text, Markdown, Html, Csv };
