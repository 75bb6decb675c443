// The C# binding's code page 1252 conversions, run by mono: the bytes the DLL reads and the text
// of what it writes back, beyond Latin-1 too.
// SPDX-License-Identifier: Apache-2.0
using System;
using System.Runtime.InteropServices;

static class CSharpTest
{
    static int Main()
    {
        byte[] bytes = Linora.Cp1252.Bytes("M\u00FCller \u20AC\u2013\u4E00");
        byte[] expected = { 0x4D, 0xFC, 0x6C, 0x6C, 0x65, 0x72, 0x20, 0x80, 0x96, 0x3F, 0x00 };
        if (bytes.Length != expected.Length)
        {
            Console.Error.WriteLine("Bytes: length " + bytes.Length);
            return 1;
        }
        for (int i = 0; i < expected.Length; ++i)
        {
            if (bytes[i] != expected[i])
            {
                Console.Error.WriteLine("Bytes: byte " + i + " is " + bytes[i]);
                return 1;
            }
        }
        string text = Linora.Cp1252.Text(new byte[] { 0x55, 0x6E, 0x67, 0xFC, 0x6C, 0x74, 0x69, 0x67, 0x00, 0x41 });
        if (text != "Ung\u00FCltig" || Linora.Cp1252.Text(new byte[] { 0x80, 0x9F, 0 }) != "\u20AC\u0178")
        {
            Console.Error.WriteLine("Text: " + text);
            return 1;
        }
        Linora.LOGFONTA font = Linora.LOGFONTA.Of("Courier New", 8);
        if (Marshal.SizeOf(typeof(Linora.LOGFONTA)) != 60 || font.lfFaceName[10] != (byte)'w' || font.lfFaceName[11] != 0)
        {
            Console.Error.WriteLine("LOGFONTA: " + Marshal.SizeOf(typeof(Linora.LOGFONTA)) + " bytes");
            return 1;
        }
        // A null text reaches the DLL as a null pointer, never as an exception in the caller.
        if (Linora.Cp1252.Bytes(null) != null)
        {
            Console.Error.WriteLine("Bytes: a null text is not passed on as null");
            return 1;
        }
        Console.WriteLine("C# binding: code page 1252 both ways, LOGFONTA of 60 bytes, null passed on");
        return 0;
    }
}
