@echo off
rem Prints, for each key the registration of zentab.dll writes or must not write, the key
rem and whether reg finds it (0 found, 1 not), then the values the checks read.
rem The driver (registration_check.sh) compares the list with what it expects.
reg query "HKCR\CLSID\{F5BB9BB4-A864-459E-8A32-A21BD3437901}" >nul 2>&1
echo HKCR\CLSID\{F5BB9BB4-A864-459E-8A32-A21BD3437901} %errorlevel%
reg query "HKCR\CLSID\{F5BB9BB4-A864-459E-8A32-A21BD3437901}\InprocServer32" >nul 2>&1
echo HKCR\CLSID\{F5BB9BB4-A864-459E-8A32-A21BD3437901}\InprocServer32 %errorlevel%
reg query "HKCR\CLSID\{4E41FBCF-B6EE-4067-BD2F-6B39C8A3AEA8}" >nul 2>&1
echo HKCR\CLSID\{4E41FBCF-B6EE-4067-BD2F-6B39C8A3AEA8} %errorlevel%
reg query "HKCR\CLSID\{4E41FBCF-B6EE-4067-BD2F-6B39C8A3AEA8}\InprocServer32" >nul 2>&1
echo HKCR\CLSID\{4E41FBCF-B6EE-4067-BD2F-6B39C8A3AEA8}\InprocServer32 %errorlevel%
reg query "HKCR\CLSID\{B27AE409-5866-4A3A-BC5D-403B625D786E}" >nul 2>&1
echo HKCR\CLSID\{B27AE409-5866-4A3A-BC5D-403B625D786E} %errorlevel%
reg query "HKCR\CLSID\{B27AE409-5866-4A3A-BC5D-403B625D786E}\InprocServer32" >nul 2>&1
echo HKCR\CLSID\{B27AE409-5866-4A3A-BC5D-403B625D786E}\InprocServer32 %errorlevel%
reg query "HKCR\CLSID\{FFE7CB6C-1AA3-4BCF-AFC0-23657C2B965F}" >nul 2>&1
echo HKCR\CLSID\{FFE7CB6C-1AA3-4BCF-AFC0-23657C2B965F} %errorlevel%
reg query "HKCR\CLSID\{FFE7CB6C-1AA3-4BCF-AFC0-23657C2B965F}\InprocServer32" >nul 2>&1
echo HKCR\CLSID\{FFE7CB6C-1AA3-4BCF-AFC0-23657C2B965F}\InprocServer32 %errorlevel%
reg query "HKCR\CLSID\{E5A10138-1420-4C1B-8A0E-E28BB18D3A48}" >nul 2>&1
echo HKCR\CLSID\{E5A10138-1420-4C1B-8A0E-E28BB18D3A48} %errorlevel%
reg query "HKCR\CLSID\{E5A10138-1420-4C1B-8A0E-E28BB18D3A48}\InprocServer32" >nul 2>&1
echo HKCR\CLSID\{E5A10138-1420-4C1B-8A0E-E28BB18D3A48}\InprocServer32 %errorlevel%
reg query "HKCR\CLSID\{5F1C6E2A-3B7D-4C21-9A64-1E8B7C02D531}" >nul 2>&1
echo HKCR\CLSID\{5F1C6E2A-3B7D-4C21-9A64-1E8B7C02D531} %errorlevel%
reg query "HKCR\CLSID\{5F1C6E2A-3B7D-4C21-9A64-1E8B7C02D531}\InprocServer32" >nul 2>&1
echo HKCR\CLSID\{5F1C6E2A-3B7D-4C21-9A64-1E8B7C02D531}\InprocServer32 %errorlevel%
reg query "HKCR\CLSID\{5F1C6E2B-3B7D-4C21-9A64-1E8B7C02D531}" >nul 2>&1
echo HKCR\CLSID\{5F1C6E2B-3B7D-4C21-9A64-1E8B7C02D531} %errorlevel%
reg query "HKCR\CLSID\{5F1C6E2B-3B7D-4C21-9A64-1E8B7C02D531}\InprocServer32" >nul 2>&1
echo HKCR\CLSID\{5F1C6E2B-3B7D-4C21-9A64-1E8B7C02D531}\InprocServer32 %errorlevel%
reg query "HKCR\CLSID\{5F1C6E2C-3B7D-4C21-9A64-1E8B7C02D531}" >nul 2>&1
echo HKCR\CLSID\{5F1C6E2C-3B7D-4C21-9A64-1E8B7C02D531} %errorlevel%
reg query "HKCR\CLSID\{5F1C6E2C-3B7D-4C21-9A64-1E8B7C02D531}\InprocServer32" >nul 2>&1
echo HKCR\CLSID\{5F1C6E2C-3B7D-4C21-9A64-1E8B7C02D531}\InprocServer32 %errorlevel%
reg query "HKCR\CLSID\{5F1C6E2D-3B7D-4C21-9A64-1E8B7C02D531}" >nul 2>&1
echo HKCR\CLSID\{5F1C6E2D-3B7D-4C21-9A64-1E8B7C02D531} %errorlevel%
reg query "HKCR\CLSID\{5F1C6E2D-3B7D-4C21-9A64-1E8B7C02D531}\InprocServer32" >nul 2>&1
echo HKCR\CLSID\{5F1C6E2D-3B7D-4C21-9A64-1E8B7C02D531}\InprocServer32 %errorlevel%
reg query "HKCR\CLSID\{5F1C6E2E-3B7D-4C21-9A64-1E8B7C02D531}" >nul 2>&1
echo HKCR\CLSID\{5F1C6E2E-3B7D-4C21-9A64-1E8B7C02D531} %errorlevel%
reg query "HKCR\CLSID\{5F1C6E2E-3B7D-4C21-9A64-1E8B7C02D531}\InprocServer32" >nul 2>&1
echo HKCR\CLSID\{5F1C6E2E-3B7D-4C21-9A64-1E8B7C02D531}\InprocServer32 %errorlevel%
reg query "HKCR\CLSID\{5F1C6E2F-3B7D-4C21-9A64-1E8B7C02D531}" >nul 2>&1
echo HKCR\CLSID\{5F1C6E2F-3B7D-4C21-9A64-1E8B7C02D531} %errorlevel%
reg query "HKCR\CLSID\{5F1C6E2F-3B7D-4C21-9A64-1E8B7C02D531}\InprocServer32" >nul 2>&1
echo HKCR\CLSID\{5F1C6E2F-3B7D-4C21-9A64-1E8B7C02D531}\InprocServer32 %errorlevel%
reg query "HKCR\CLSID\{F5BB9BB4-A864-459E-8A32-A21BD3437901}\ProgID" >nul 2>&1
echo HKCR\CLSID\{F5BB9BB4-A864-459E-8A32-A21BD3437901}\ProgID %errorlevel%
reg query "HKCR\CLSID\{4E41FBCF-B6EE-4067-BD2F-6B39C8A3AEA8}\ProgID" >nul 2>&1
echo HKCR\CLSID\{4E41FBCF-B6EE-4067-BD2F-6B39C8A3AEA8}\ProgID %errorlevel%
reg query "HKCR\CLSID\{B27AE409-5866-4A3A-BC5D-403B625D786E}\ProgID" >nul 2>&1
echo HKCR\CLSID\{B27AE409-5866-4A3A-BC5D-403B625D786E}\ProgID %errorlevel%
reg query "HKCR\CLSID\{FFE7CB6C-1AA3-4BCF-AFC0-23657C2B965F}\ProgID" >nul 2>&1
echo HKCR\CLSID\{FFE7CB6C-1AA3-4BCF-AFC0-23657C2B965F}\ProgID %errorlevel%
reg query "HKCR\CLSID\{E5A10138-1420-4C1B-8A0E-E28BB18D3A48}\ProgID" >nul 2>&1
echo HKCR\CLSID\{E5A10138-1420-4C1B-8A0E-E28BB18D3A48}\ProgID %errorlevel%
reg query "HKCR\CLSID\{5F1C6E2B-3B7D-4C21-9A64-1E8B7C02D531}\ProgID" >nul 2>&1
echo HKCR\CLSID\{5F1C6E2B-3B7D-4C21-9A64-1E8B7C02D531}\ProgID %errorlevel%
reg query "HKCR\CLSID\{5F1C6E2A-3B7D-4C21-9A64-1E8B7C02D531}\ProgID" >nul 2>&1
echo HKCR\CLSID\{5F1C6E2A-3B7D-4C21-9A64-1E8B7C02D531}\ProgID %errorlevel%
reg query "HKCR\CLSID\{F5BB9BB4-A864-459E-8A32-A21BD3437901}\Control" >nul 2>&1
echo HKCR\CLSID\{F5BB9BB4-A864-459E-8A32-A21BD3437901}\Control %errorlevel%
reg query "HKCR\CLSID\{F5BB9BB4-A864-459E-8A32-A21BD3437901}\Implemented Categories" >nul 2>&1
echo HKCR\CLSID\{F5BB9BB4-A864-459E-8A32-A21BD3437901}\Implemented Categories %errorlevel%
reg query "HKCR\HBZT5.HBZT" >nul 2>&1
echo HKCR\HBZT5.HBZT %errorlevel%
reg query "HKCR\HBZT5.HBZT.5" >nul 2>&1
echo HKCR\HBZT5.HBZT.5 %errorlevel%
reg query "HKCR\HBZT5.ZtBookView" >nul 2>&1
echo HKCR\HBZT5.ZtBookView %errorlevel%
reg query "HKCR\HBZT5.ZtBookView.5" >nul 2>&1
echo HKCR\HBZT5.ZtBookView.5 %errorlevel%
reg query "HKCR\HBZT5.ZtFileSpec" >nul 2>&1
echo HKCR\HBZT5.ZtFileSpec %errorlevel%
reg query "HKCR\HBZT5.ZtFileSpec.5" >nul 2>&1
echo HKCR\HBZT5.ZtFileSpec.5 %errorlevel%
reg query "HKCR\HBZT5.ZtODBCConnect" >nul 2>&1
echo HKCR\HBZT5.ZtODBCConnect %errorlevel%
reg query "HKCR\HBZT5.ZtODBCConnect.5" >nul 2>&1
echo HKCR\HBZT5.ZtODBCConnect.5 %errorlevel%
reg query "HKCR\HBZT5.ZtODBCQuery" >nul 2>&1
echo HKCR\HBZT5.ZtODBCQuery %errorlevel%
reg query "HKCR\HBZT5.ZtODBCQuery.5" >nul 2>&1
echo HKCR\HBZT5.ZtODBCQuery.5 %errorlevel%
reg query "HKCR\HBZT5.ZtEventArg" >nul 2>&1
echo HKCR\HBZT5.ZtEventArg %errorlevel%
reg query "HKCR\HBZT5.ZtEventArg.5" >nul 2>&1
echo HKCR\HBZT5.ZtEventArg.5 %errorlevel%
reg query "HKCR\HBZT5.ZtRangeRef" >nul 2>&1
echo HKCR\HBZT5.ZtRangeRef %errorlevel%
reg query "HKCR\HBZT5.ZtRangeRef.5" >nul 2>&1
echo HKCR\HBZT5.ZtRangeRef.5 %errorlevel%
reg query "HKCR\HBZT5.ZtReplaceResults" >nul 2>&1
echo HKCR\HBZT5.ZtReplaceResults %errorlevel%
reg query "HKCR\HBZT5.ZtReplaceResults.5" >nul 2>&1
echo HKCR\HBZT5.ZtReplaceResults.5 %errorlevel%
reg query "HKCR\HBZT5.ZtNumberFormat" >nul 2>&1
echo HKCR\HBZT5.ZtNumberFormat %errorlevel%
reg query "HKCR\HBZT5.ZtNumberFormat.5" >nul 2>&1
echo HKCR\HBZT5.ZtNumberFormat.5 %errorlevel%
reg query "HKCR\HBZT5.ZtCellFormat" >nul 2>&1
echo HKCR\HBZT5.ZtCellFormat %errorlevel%
reg query "HKCR\HBZT5.ZtCellFormat.5" >nul 2>&1
echo HKCR\HBZT5.ZtCellFormat.5 %errorlevel%
reg query "HKCR\HBZT5.ZtRect" >nul 2>&1
echo HKCR\HBZT5.ZtRect %errorlevel%
reg query "HKCR\HBZT5.ZtRect.5" >nul 2>&1
echo HKCR\HBZT5.ZtRect.5 %errorlevel%
reg query "HKCR\HBZT5.ZtObjPos" >nul 2>&1
echo HKCR\HBZT5.ZtObjPos %errorlevel%
reg query "HKCR\HBZT5.ZtObjPos.5" >nul 2>&1
echo HKCR\HBZT5.ZtObjPos.5 %errorlevel%
reg query "HKCR\HBZT5.ZtLink" >nul 2>&1
echo HKCR\HBZT5.ZtLink %errorlevel%
reg query "HKCR\HBZT5.ZtLink.5" >nul 2>&1
echo HKCR\HBZT5.ZtLink.5 %errorlevel%
reg query "HKCR\TypeLib\{1E0CC7A6-F44A-4DD1-A056-66D1CDEB1215}\5.0" >nul 2>&1
echo HKCR\TypeLib\{1E0CC7A6-F44A-4DD1-A056-66D1CDEB1215}\5.0 %errorlevel%
reg query "HKCR\Interface\{8401B856-B14A-47F0-BFBB-ACBEAB65EC24}" >nul 2>&1
echo HKCR\Interface\{8401B856-B14A-47F0-BFBB-ACBEAB65EC24} %errorlevel%
reg query "HKCR\Interface\{12807740-2918-4352-AE7E-EAE2C0FB4E4F}" >nul 2>&1
echo HKCR\Interface\{12807740-2918-4352-AE7E-EAE2C0FB4E4F} %errorlevel%
reg query "HKCR\Interface\{9652E7F3-0972-4885-9857-1DDCBE399D86}" >nul 2>&1
echo HKCR\Interface\{9652E7F3-0972-4885-9857-1DDCBE399D86} %errorlevel%
reg query "HKCR\CLSID\{4E41FBCF-B6EE-4067-BD2F-6B39C8A3AEA8}\InprocServer32" /v ThreadingModel
reg query "HKCR\CLSID\{5F1C6E2B-3B7D-4C21-9A64-1E8B7C02D531}\InprocServer32" /v ThreadingModel
reg query "HKCR\CLSID\{F5BB9BB4-A864-459E-8A32-A21BD3437901}\MiscStatus\1" /ve
reg query "HKCR\CLSID\{B27AE409-5866-4A3A-BC5D-403B625D786E}\ProgID" /ve
reg query "HKCR\CLSID\{B27AE409-5866-4A3A-BC5D-403B625D786E}\VersionIndependentProgID" /ve
reg query "HKCR\HBZT5.ZtBookView\CurVer" /ve
reg query "HKCR\CLSID\{F5BB9BB4-A864-459E-8A32-A21BD3437901}" /ve
