<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="zh_CN">
<context>
    <name>BTSerialPortComm</name>
    <message>
        <source>Port not found</source>
        <translation>ポートが見つかりません</translation>
    </message>
    <message>
        <source>Port is not open</source>
        <translation>ポートが開いていません</translation>
    </message>
    <message>
        <source>Write operation timed out</source>
        <translation>書き込み操作がタイムアウトしました</translation>
    </message>
</context>
</TS>
