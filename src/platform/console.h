// The text console and the keyboard: clear screen and colours for the preface and the text-mode
// dialogues, formatted output and line input, and single keys in DOS form (printable ASCII, 13 for
// RETURN, 8 for BACKSPACE, 27 for ESCAPE, an extended key as 0 followed by its scan code).
#pragma once

#include <cstdio>

// Scan codes of the extended keys (the second code after a 0).
enum : int {
    KEY_F1 = 59, KEY_F10 = 68, KEY_HOME = 71, KEY_UP = 72, KEY_PGUP = 73, KEY_LEFT = 75,
    KEY_RIGHT = 77, KEY_END = 79, KEY_DOWN = 80, KEY_PGDN = 81, KEY_INS = 82, KEY_DEL = 83,
    KEY_F11 = 133, KEY_F12 = 134
};

// Text screen.
void clrscr();
void textcolor(int colour);
void textbackground(int colour);

// Output and line input on the console (standard output and input in a normal run).
int con_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int con_puts(const char* text);                          // writes text and a line end
int con_scanf(const char* format, ...) __attribute__((format(scanf, 1, 2)));
char* con_fgets(char* buffer, int size);
int con_getchar();                                       // one character of line input, EOF at the end
void con_flush();

// Keyboard.
int getch();        // waits for a key; no echo
int kbhit();        // non-zero while a key is waiting; does not take it
void delay(unsigned milliseconds);
