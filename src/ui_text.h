// Translated user-interface strings.
#pragma once

struct FakeFileHandle;

// Loads the translated strings from the language file (may be null); 0 on success.
int uisting_init(FakeFileHandle *language_file);
void ui_strings_free();
