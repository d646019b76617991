#pragma once

// Hides the input panel and its button, which the shell may show while
// another window is in front.
void g_HideInputPanel();
