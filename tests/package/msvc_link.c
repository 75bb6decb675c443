/* A program linked the way MSVC links (lld-link, the import library in MSVC's form) and built
   without a C runtime, its declarations written out as MSVC's own headers are not at hand: its
   entry calls two exports and leaves through ExitProcess with 0 when they answer as documented. */
/* SPDX-License-Identifier: Apache-2.0 */
__declspec(dllimport) int __stdcall BarCodeTyp(const char* text, int code);
__declspec(dllimport) const char* __stdcall BarCodeName(int code);
__declspec(dllimport) void __stdcall ExitProcess(unsigned int code);

void start(void)
{
    const char* name = BarCodeName(256);
    ExitProcess(BarCodeTyp("4006381333931", -1) == 2 && name[0] == '3' && name[1] == ' ' ? 0 : 1);
}
