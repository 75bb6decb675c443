Attribute VB_Name = "Linora"
' VBA binding of the linora barcode DLLs (Office 2010 and later, 32- and 64-bit): all nine exports
' by ordinal, from the DLL of Office's word size. Office looks for a DLL in its own folders and the
' PATH, not beside the workbook: call LinoraLoad ThisWorkbook.Path once before the first barcode.
' Texts and file names go out in the system's ANSI code page (1252 on Western systems), as VBA
' passes a String to a DLL.
' SPDX-License-Identifier: Apache-2.0
Option Explicit

Public Const BAR_ISBN As Long = 1
Public Const BAR_EAN13 As Long = 2
Public Const BAR_EAN8 As Long = 4
Public Const BAR_UPC12 As Long = 8
Public Const BAR_EAN5 As Long = 16
Public Const BAR_EAN2 As Long = 32
Public Const BAR_2OF5 As Long = 64
Public Const BAR_CODABAR As Long = 128
Public Const BAR_3OF9 As Long = 256
Public Const BAR_CODE128 As Long = 512
Public Const BAR_GS1_128 As Long = 1024
Public Const BAR_ITF14 As Long = 2048
Public Const BAR_ISBN13 As Long = 4096
Public Const BAR_QR As Long = 8192
Public Const BAR_DATAMATRIX As Long = 16384
Public Const BAR_GS1_QR As Long = 32768
Public Const BAR_GS1_DATAMATRIX As Long = 65536
Public Const BAR_ALL As Long = -1
Public Const BAR_OUT_OK As Long = 0
Public Const BAR_OUT_INVALID As Long = 1
Public Const BAR_OUT_FILE_ERROR As Long = 2
Public Const BAR_OUT_NO_RESOURCE As Long = 3

Public Type RECT
    Left As Long
    Top As Long
    Right As Long
    Bottom As Long
End Type

' The label font: lfHeight is the label height in 64ths of the symbol height.
Public Type LOGFONTA
    lfHeight As Long
    lfWidth As Long
    lfEscapement As Long
    lfOrientation As Long
    lfWeight As Long
    lfItalic As Byte
    lfUnderline As Byte
    lfStrikeOut As Byte
    lfCharSet As Byte
    lfOutPrecision As Byte
    lfClipPrecision As Byte
    lfQuality As Byte
    lfPitchAndFamily As Byte
    lfFaceName(0 To 31) As Byte
End Type

' What BarCodeInfo tells of a text (linora.h's BAR_CODE_INFO): set cbSize to LenB of the record.
Public Type BAR_CODE_INFO
    cbSize As Long
    code As Long
    columns As Long
    rows As Long
    unitsPerModule As Long
    quietLeft As Long
    quietRight As Long
    quietTop As Long
    quietBottom As Long
    leastWidth As Long
    leastHeight As Long
    reason(0 To 255) As Byte
    reasonAnsi(0 To 255) As Byte
End Type

#If Win64 Then
Private Declare PtrSafe Function BarToWmf Lib "linora64.dll" Alias "#1" (ByVal path As String, ByVal text As String, _
    ByVal font As LongPtr, ByVal width As Long, ByVal height As Long, ByVal code As Long) As Long
Private Declare PtrSafe Function BarToBmp Lib "linora64.dll" Alias "#2" (ByVal path As String, ByVal text As String, _
    ByVal font As LongPtr, ByVal width As Long, ByVal height As Long, ByVal widthHmm As Long, _
    ByVal heightHmm As Long, ByVal code As Long) As Long
Public Declare PtrSafe Function BarCodeTyp Lib "linora64.dll" Alias "#12" (ByVal text As String, ByVal code As Long) As Long
Private Declare PtrSafe Function BarCodeName Lib "linora64.dll" Alias "#13" (ByVal code As Long) As LongPtr
Private Declare PtrSafe Function BarIsbnFromEan Lib "linora64.dll" Alias "#14" (ByVal isbnOut As String, _
    ByVal ean As String) As Long
Private Declare PtrSafe Function BarEanFromIsbn Lib "linora64.dll" Alias "#15" (ByVal eanOut As String, _
    ByVal isbn As String) As Long
Private Declare PtrSafe Function Bar2Hdc Lib "linora64.dll" Alias "#16" (ByVal dc As LongPtr, ByVal text As String, _
    ByRef rect As RECT, ByVal font As LongPtr, ByVal code As Long) As Long
Private Declare PtrSafe Function BarToClipboard Lib "linora64.dll" Alias "#17" (ByVal text As String, _
    ByVal font As LongPtr, ByVal xExt As Long, ByVal yExt As Long, ByVal code As Long) As Long
Public Declare PtrSafe Function BarCodeInfo Lib "linora64.dll" Alias "#18" (ByVal text As String, _
    ByVal font As LongPtr, ByVal code As Long, ByVal unit As Long, ByRef info As BAR_CODE_INFO) As Long
Private Const LinoraDll As String = "linora64.dll"
#Else
Private Declare PtrSafe Function BarToWmf Lib "linora32.dll" Alias "#1" (ByVal path As String, ByVal text As String, _
    ByVal font As LongPtr, ByVal width As Long, ByVal height As Long, ByVal code As Long) As Long
Private Declare PtrSafe Function BarToBmp Lib "linora32.dll" Alias "#2" (ByVal path As String, ByVal text As String, _
    ByVal font As LongPtr, ByVal width As Long, ByVal height As Long, ByVal widthHmm As Long, _
    ByVal heightHmm As Long, ByVal code As Long) As Long
Public Declare PtrSafe Function BarCodeTyp Lib "linora32.dll" Alias "#12" (ByVal text As String, ByVal code As Long) As Long
Private Declare PtrSafe Function BarCodeName Lib "linora32.dll" Alias "#13" (ByVal code As Long) As LongPtr
Private Declare PtrSafe Function BarIsbnFromEan Lib "linora32.dll" Alias "#14" (ByVal isbnOut As String, _
    ByVal ean As String) As Long
Private Declare PtrSafe Function BarEanFromIsbn Lib "linora32.dll" Alias "#15" (ByVal eanOut As String, _
    ByVal isbn As String) As Long
Private Declare PtrSafe Function Bar2Hdc Lib "linora32.dll" Alias "#16" (ByVal dc As LongPtr, ByVal text As String, _
    ByRef rect As RECT, ByVal font As LongPtr, ByVal code As Long) As Long
Private Declare PtrSafe Function BarToClipboard Lib "linora32.dll" Alias "#17" (ByVal text As String, _
    ByVal font As LongPtr, ByVal xExt As Long, ByVal yExt As Long, ByVal code As Long) As Long
Public Declare PtrSafe Function BarCodeInfo Lib "linora32.dll" Alias "#18" (ByVal text As String, _
    ByVal font As LongPtr, ByVal code As Long, ByVal unit As Long, ByRef info As BAR_CODE_INFO) As Long
Private Const LinoraDll As String = "linora32.dll"
#End If

Private Declare PtrSafe Function LoadLibraryW Lib "kernel32" (ByVal file As LongPtr) As LongPtr
Private Declare PtrSafe Function lstrlenA Lib "kernel32" (ByVal text As LongPtr) As Long
Private Declare PtrSafe Sub CopyMemory Lib "kernel32" Alias "RtlMoveMemory" (ByVal destination As String, _
    ByVal source As LongPtr, ByVal length As LongPtr)

' The label font argument: 0 for the default label, 1 for none, or VarPtr of a LOGFONTA.
Public Const BAR_DEFAULT_LABEL As LongPtr = 0
Public Const BAR_NO_LABEL As LongPtr = 1

' Loads the DLL of Office's word size from folder (ThisWorkbook.Path, say); the Declares above
' then find it loaded. True when it was loaded.
Public Function LinoraLoad(ByVal folder As String) As Boolean
    Dim file As String
    file = folder & "\" & LinoraDll
    LinoraLoad = LoadLibraryW(StrPtr(file)) <> 0
End Function

' A placeable metafile of width x height hundredths of a millimetre; a BAR_OUT_ result.
Public Function LinoraToWmf(ByVal path As String, ByVal text As String, ByVal width As Long, ByVal height As Long, _
    ByVal code As Long, Optional ByVal font As LongPtr = BAR_DEFAULT_LABEL) As Long
    LinoraToWmf = BarToWmf(path, text, font, width, height, code)
End Function

' A 1-bit BMP of width x height pixels, widthHmm x heightHmm hundredths of a millimetre on paper.
Public Function LinoraToBmp(ByVal path As String, ByVal text As String, ByVal width As Long, ByVal height As Long, _
    ByVal widthHmm As Long, ByVal heightHmm As Long, ByVal code As Long, _
    Optional ByVal font As LongPtr = BAR_DEFAULT_LABEL) As Long
    LinoraToBmp = BarToBmp(path, text, font, width, height, widthHmm, heightHmm, code)
End Function

' The German display name of a code, copied out of the library's own string (never freed).
Public Function LinoraCodeName(ByVal code As Long) As String
    Dim name As LongPtr, length As Long, copy As String
    name = BarCodeName(code)
    length = lstrlenA(name)
    copy = String$(length, vbNullChar)
    CopyMemory copy, name, length
    LinoraCodeName = copy
End Function

' The ISBN of a 978 EAN-13 number; the library's reason ("Keine EAN13") when it is none.
Public Function LinoraIsbnFromEan(ByVal ean As String, Optional ByRef ok As Boolean) As String
    Dim out As String
    out = String$(15, vbNullChar)
    ok = BarIsbnFromEan(out, ean) = 1
    LinoraIsbnFromEan = Left$(out, InStr(out, vbNullChar) - 1)
End Function

' The EAN-13 digits of an ISBN; the library's reason when it is none.
Public Function LinoraEanFromIsbn(ByVal isbn As String, Optional ByRef ok As Boolean) As String
    Dim out As String
    out = String$(19, vbNullChar)
    ok = BarEanFromIsbn(out, isbn) = 1
    LinoraEanFromIsbn = Left$(out, InStr(out, vbNullChar) - 1)
End Function

' Draws into a device context: 1, or 0 when no requested symbology accepts the text.
Public Function LinoraToHdc(ByVal dc As LongPtr, ByVal text As String, ByRef area As RECT, ByVal code As Long, _
    Optional ByVal font As LongPtr = BAR_DEFAULT_LABEL) As Long
    LinoraToHdc = Bar2Hdc(dc, text, area, font, code)
End Function

' Puts a metafile picture on the clipboard, xExt x yExt hundredths of a millimetre.
Public Function LinoraToClipboard(ByVal text As String, ByVal xExt As Long, ByVal yExt As Long, ByVal code As Long, _
    Optional ByVal font As LongPtr = BAR_DEFAULT_LABEL) As Long
    LinoraToClipboard = BarToClipboard(text, font, xExt, yExt, code)
End Function
