// C# binding of the linora barcode DLLs: all nine exports, reached by ordinal in the DLL of the
// process's word size (linora32.dll or linora64.dll), so one "Any CPU" assembly serves both.
// Texts go to the library and come back in code page 1252; file names in the system's ANSI code
// page, as the DLL's file calls read them.
// SPDX-License-Identifier: Apache-2.0
using System;
using System.Runtime.InteropServices;
using System.Text;

namespace Linora
{
    /// <summary>A rectangle in a device context's logical units.</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct RECT
    {
        public int Left, Top, Right, Bottom;

        public RECT(int left, int top, int right, int bottom)
        {
            Left = left;
            Top = top;
            Right = right;
            Bottom = bottom;
        }
    }

    /// <summary>What BarCodeInfo tells of a text (the C header's BAR_CODE_INFO): sizes in units of
    /// the symbology's grid (half modules of ITF-14), the least rectangle in logical units, the
    /// reason for a refused text in UTF-8 and in code page 1252.</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct BAR_CODE_INFO
    {
        public uint cbSize;
        public int code, columns, rows, unitsPerModule;
        public int quietLeft, quietRight, quietTop, quietBottom;
        public int leastWidth, leastHeight;
        [MarshalAs(UnmanagedType.ByValArray, SizeConst = 256)]
        public byte[] reason;
        [MarshalAs(UnmanagedType.ByValArray, SizeConst = 256)]
        public byte[] reasonAnsi;

        /// <summary>The reason as .NET text ("" when the symbol is drawn).</summary>
        public string Reason
        {
            get
            {
                int length = reason == null ? 0 : Array.IndexOf(reason, (byte)0);
                return reason == null ? "" : Encoding.UTF8.GetString(reason, 0, length < 0 ? reason.Length : length);
            }
        }
    }

    /// <summary>The label font: lfHeight is the label height in 64ths of the symbol height.</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct LOGFONTA
    {
        public int lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight;
        public byte lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision,
            lfQuality, lfPitchAndFamily;
        [MarshalAs(UnmanagedType.ByValArray, SizeConst = 32)] public byte[] lfFaceName;

        /// <summary>A label font of the face (code page 1252, at most 31 characters; null for none,
        /// which the system's default face stands in for).</summary>
        public static LOGFONTA Of(string face, int heightIn64ths)
        {
            var font = new LOGFONTA { lfHeight = heightIn64ths, lfWeight = 400, lfFaceName = new byte[32] };
            byte[] name = Cp1252.Bytes(face ?? "");
            Array.Copy(name, font.lfFaceName, Math.Min(name.Length - 1, 31));
            return font;
        }
    }

    /// <summary>Code page 1252 without the encoding providers .NET Core needs for it.</summary>
    public static class Cp1252
    {
        // The characters of the bytes 0x80 to 0x9F; the other bytes are Latin-1. '?' for the five
        // that 1252 leaves undefined.
        const string High = "\u20AC?\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152?\u017D?" +
                            "?\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153?\u017E\u0178";

        /// <summary>The text's bytes with a terminating NUL; '?' for a character 1252 lacks. A null
        /// text stays null, which the DLL takes as a text no symbology accepts.</summary>
        public static byte[] Bytes(string text)
        {
            if (text == null)
            {
                return null;
            }
            var bytes = new byte[text.Length + 1];
            for (int i = 0; i < text.Length; ++i)
            {
                char c = text[i];
                int high = High.IndexOf(c);
                bytes[i] = c < 0x80 || (c >= 0xA0 && c <= 0xFF) ? (byte)c : high >= 0 ? (byte)(0x80 + high) : (byte)'?';
            }
            return bytes;
        }

        /// <summary>The text of a NUL-terminated 1252 string.</summary>
        public static string Text(IntPtr pointer)
        {
            var text = new StringBuilder();
            for (int i = 0; pointer != IntPtr.Zero; ++i)
            {
                byte b = Marshal.ReadByte(pointer, i);
                if (b == 0)
                {
                    break;
                }
                text.Append(b >= 0x80 && b < 0xA0 ? High[b - 0x80] : (char)b);
            }
            return text.ToString();
        }

        /// <summary>The text of a NUL-terminated 1252 string in a buffer.</summary>
        public static string Text(byte[] buffer)
        {
            var handle = GCHandle.Alloc(buffer, GCHandleType.Pinned);
            try
            {
                return Text(handle.AddrOfPinnedObject());
            }
            finally
            {
                handle.Free();
            }
        }
    }

    /// <summary>The library's exports. Codes are bits (BAR_ constants); results as the C header
    /// documents them.</summary>
    public static class Bar
    {
        public const int ISBN = 1, EAN13 = 2, EAN8 = 4, UPC12 = 8, EAN5 = 16, EAN2 = 32, TWO_OF_FIVE = 64,
            CODABAR = 128, THREE_OF_NINE = 256, CODE128 = 512, GS1_128 = 1024, ITF14 = 2048, ISBN13 = 4096, QR = 8192,
            DATAMATRIX = 16384, GS1_QR = 32768, GS1_DATAMATRIX = 65536, ALL = -1;
        public const int OUT_OK = 0, OUT_INVALID = 1, OUT_FILE_ERROR = 2, OUT_NO_RESOURCE = 3;

        [UnmanagedFunctionPointer(CallingConvention.StdCall)]
        delegate int ToWmfFn([MarshalAs(UnmanagedType.LPStr)] string path, byte[] text, IntPtr font, int width,
                             int height, int code);
        [UnmanagedFunctionPointer(CallingConvention.StdCall)]
        delegate int ToBmpFn([MarshalAs(UnmanagedType.LPStr)] string path, byte[] text, IntPtr font, int width,
                             int height, int widthHmm, int heightHmm, int code);
        [UnmanagedFunctionPointer(CallingConvention.StdCall)]
        delegate int CodeTypFn(byte[] text, int code);
        [UnmanagedFunctionPointer(CallingConvention.StdCall)]
        delegate IntPtr CodeNameFn(int code);
        [UnmanagedFunctionPointer(CallingConvention.StdCall)]
        delegate int ConvertFn(byte[] output, byte[] input);
        [UnmanagedFunctionPointer(CallingConvention.StdCall)]
        delegate int ToHdcFn(IntPtr dc, byte[] text, ref RECT rect, IntPtr font, int code);
        [UnmanagedFunctionPointer(CallingConvention.StdCall)]
        delegate int ToClipboardFn(byte[] text, IntPtr font, int xExt, int yExt, int code);
        [UnmanagedFunctionPointer(CallingConvention.StdCall)]
        delegate int InfoFn(byte[] text, IntPtr font, int code, int unit, ref BAR_CODE_INFO info);

        [DllImport("kernel32", SetLastError = true, CharSet = CharSet.Unicode)]
        static extern IntPtr LoadLibraryW(string file);
        [DllImport("kernel32", SetLastError = true)]
        static extern IntPtr GetProcAddress(IntPtr module, IntPtr ordinal);

        /// <summary>The DLL for this process: linora64.dll in a 64-bit one, linora32.dll else.</summary>
        public static readonly string DllName = IntPtr.Size == 8 ? "linora64.dll" : "linora32.dll";

        static readonly IntPtr Module = Load();
        static readonly ToWmfFn toWmf = Export<ToWmfFn>(1);
        static readonly ToBmpFn toBmp = Export<ToBmpFn>(2);
        static readonly CodeTypFn codeTyp = Export<CodeTypFn>(12);
        static readonly CodeNameFn codeName = Export<CodeNameFn>(13);
        static readonly ConvertFn isbnFromEan = Export<ConvertFn>(14);
        static readonly ConvertFn eanFromIsbn = Export<ConvertFn>(15);
        static readonly ToHdcFn toHdc = Export<ToHdcFn>(16);
        static readonly ToClipboardFn toClipboard = Export<ToClipboardFn>(17);
        static readonly InfoFn info = Export<InfoFn>(18);

        static IntPtr Load()
        {
            IntPtr module = LoadLibraryW(DllName);
            if (module == IntPtr.Zero)
            {
                throw new DllNotFoundException(DllName + " (error " + Marshal.GetLastWin32Error() + ")");
            }
            return module;
        }

        static T Export<T>(int ordinal) where T : class
        {
            IntPtr function = GetProcAddress(Module, new IntPtr(ordinal));
            if (function == IntPtr.Zero)
            {
                throw new EntryPointNotFoundException(DllName + " has no ordinal " + ordinal);
            }
            return (T)(object)Marshal.GetDelegateForFunctionPointer(function, typeof(T));
        }

        // A label font for the call: null for the default, NoLabel for none, else a copy in
        // unmanaged memory that Free releases.
        static IntPtr FontOf(LOGFONTA? font, bool noLabel)
        {
            if (noLabel)
            {
                return new IntPtr(1);
            }
            if (font == null)
            {
                return IntPtr.Zero;
            }
            IntPtr memory = Marshal.AllocHGlobal(Marshal.SizeOf(typeof(LOGFONTA)));
            Marshal.StructureToPtr(font.Value, memory, false);
            return memory;
        }

        static void Free(IntPtr font)
        {
            if (font.ToInt64() > 1)
            {
                Marshal.FreeHGlobal(font);
            }
        }

        /// <summary>A placeable metafile of width x height hundredths of a millimetre.</summary>
        public static int ToWmf(string path, string text, int width, int height, int code,
                                LOGFONTA? font = null, bool noLabel = false)
        {
            IntPtr f = FontOf(font, noLabel);
            try
            {
                return toWmf(path, Cp1252.Bytes(text), f, width, height, code);
            }
            finally
            {
                Free(f);
            }
        }

        /// <summary>A 1-bit BMP of width x height pixels, widthHmm x heightHmm on paper.</summary>
        public static int ToBmp(string path, string text, int width, int height, int widthHmm, int heightHmm,
                                int code, LOGFONTA? font = null, bool noLabel = false)
        {
            IntPtr f = FontOf(font, noLabel);
            try
            {
                return toBmp(path, Cp1252.Bytes(text), f, width, height, widthHmm, heightHmm, code);
            }
            finally
            {
                Free(f);
            }
        }

        /// <summary>The symbology of code (or the first of a set) that accepts text, or 0.</summary>
        public static int CodeTyp(string text, int code)
        {
            return codeTyp(Cp1252.Bytes(text), code);
        }

        /// <summary>The German display name of a code ("Ungültig" for any other value).</summary>
        public static string CodeName(int code)
        {
            return Cp1252.Text(codeName(code));
        }

        /// <summary>The ISBN of a 978 EAN-13 number, or null with the library's reason in why.</summary>
        public static string IsbnFromEan(string ean, out string why)
        {
            return Convert(isbnFromEan, 15, ean, out why);
        }

        /// <summary>The EAN-13 digits of an ISBN, or null with the library's reason in why.</summary>
        public static string EanFromIsbn(string isbn, out string why)
        {
            return Convert(eanFromIsbn, 19, isbn, out why);
        }

        static string Convert(ConvertFn convert, int size, string input, out string why)
        {
            var output = new byte[size];
            int done = convert(output, Cp1252.Bytes(input));
            string answer = Cp1252.Text(output);
            why = done == 1 ? null : answer;
            return done == 1 ? answer : null;
        }

        /// <summary>Draws into a device context (an HDC, e.g. Graphics.GetHdc()); 1, or 0 when no
        /// requested symbology accepts the text.</summary>
        public static int ToHdc(IntPtr dc, string text, RECT rect, int code, LOGFONTA? font = null,
                                bool noLabel = false)
        {
            IntPtr f = FontOf(font, noLabel);
            try
            {
                return toHdc(dc, Cp1252.Bytes(text), ref rect, f, code);
            }
            finally
            {
                Free(f);
            }
        }

        /// <summary>The symbol's grid, quiet zones and least rectangle at unit logical units a unit of
        /// the grid, or why no symbol is drawn; 1 when one is. A null text is refused with its
        /// reason, as by the library.</summary>
        public static int CodeInfo(string text, int code, int unit, out BAR_CODE_INFO result,
                                   LOGFONTA? font = null, bool noLabel = false)
        {
            result = new BAR_CODE_INFO { cbSize = (uint)Marshal.SizeOf(typeof(BAR_CODE_INFO)),
                                         reason = new byte[256], reasonAnsi = new byte[256] };
            IntPtr f = FontOf(font, noLabel);
            try
            {
                return info(Cp1252.Bytes(text), f, code, unit, ref result);
            }
            finally
            {
                Free(f);
            }
        }

        /// <summary>Puts a metafile picture on the clipboard, xExt x yExt hundredths of a millimetre.</summary>
        public static int ToClipboard(string text, int xExt, int yExt, int code, LOGFONTA? font = null,
                                      bool noLabel = false)
        {
            IntPtr f = FontOf(font, noLabel);
            try
            {
                return toClipboard(Cp1252.Bytes(text), f, xExt, yExt, code);
            }
            finally
            {
                Free(f);
            }
        }
    }
}
