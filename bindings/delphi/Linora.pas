{ Delphi binding of the linora barcode DLLs: all nine exports by ordinal (stdcall on x86; x64 has
  one convention), from linora32.dll or linora64.dll as the program is compiled. Texts are
  AnsiStrings in code page 1252; BarCodeName's result is the library's own string: never free it. }
{ SPDX-License-Identifier: Apache-2.0 }
unit Linora;

interface

uses
  Windows;

const
  LinoraDll = {$IFDEF WIN64} 'linora64.dll' {$ELSE} 'linora32.dll' {$ENDIF};

  BAR_INVALID = 0;
  BAR_ISBN = 1;
  BAR_EAN13 = 2;
  BAR_EAN8 = 4;
  BAR_UPC12 = 8;
  BAR_EAN5 = 16;
  BAR_EAN2 = 32;
  BAR_2OF5 = 64;
  BAR_CODABAR = 128;
  BAR_3OF9 = 256;
  BAR_CODE128 = 512;
  BAR_GS1_128 = 1024;
  BAR_ITF14 = 2048;
  BAR_ISBN13 = 4096;
  BAR_QR = 8192;
  BAR_DATAMATRIX = 16384;
  BAR_GS1_QR = 32768;
  BAR_GS1_DATAMATRIX = 65536;
  BAR_ALL = -1;

  BAR_OUT_OK = 0;
  BAR_OUT_INVALID = 1;
  BAR_OUT_FILE_ERROR = 2;
  BAR_OUT_NO_RESOURCE = 3;

type
  { What BarCodeInfo tells of a text (linora.h's BAR_CODE_INFO): set cbSize to SizeOf(TBarCodeInfo). }
  TBarCodeInfo = record
    cbSize: UINT;
    Code, Columns, Rows, UnitsPerModule: Integer;
    QuietLeft, QuietRight, QuietTop, QuietBottom: Integer;
    LeastWidth, LeastHeight: Integer;
    Reason: array[0..255] of AnsiChar;     { UTF-8 }
    ReasonAnsi: array[0..255] of AnsiChar; { code page 1252 }
  end;
  PBarCodeInfo = ^TBarCodeInfo;

const
  { Passed as the font: no label. nil gives the default label. }
  BAR_NO_LABEL = PLogFontA(1);

function BarToWmf(Path, Text: PAnsiChar; Font: PLogFontA; Width, Height, Code: Integer): Integer; stdcall;
function BarToBmp(Path, Text: PAnsiChar; Font: PLogFontA; Width, Height, WidthHmm, HeightHmm,
  Code: Integer): Integer; stdcall;
function BarCodeTyp(Text: PAnsiChar; Code: Integer): Integer; stdcall;
function BarCodeName(Code: Integer): PAnsiChar; stdcall;
{ IsbnOut: 15 bytes; EanOut: 19 bytes. }
function BarIsbnFromEan(IsbnOut, Ean: PAnsiChar): Integer; stdcall;
function BarEanFromIsbn(EanOut, Isbn: PAnsiChar): Integer; stdcall;
function Bar2Hdc(DC: HDC; Text: PAnsiChar; Rect: PRect; Font: PLogFontA; Code: Integer): Integer; stdcall;
function BarToClipboard(Text: PAnsiChar; Font: PLogFontA; XExt, YExt, Code: Integer): Integer; stdcall;
function BarCodeInfo(Text: PAnsiChar; Font: PLogFontA; Code, AUnit: Integer; Info: PBarCodeInfo): Integer; stdcall;

implementation

function BarToWmf; external LinoraDll index 1;
function BarToBmp; external LinoraDll index 2;
function BarCodeTyp; external LinoraDll index 12;
function BarCodeName; external LinoraDll index 13;
function BarIsbnFromEan; external LinoraDll index 14;
function BarEanFromIsbn; external LinoraDll index 15;
function Bar2Hdc; external LinoraDll index 16;
function BarToClipboard; external LinoraDll index 17;
function BarCodeInfo; external LinoraDll index 18;

end.
