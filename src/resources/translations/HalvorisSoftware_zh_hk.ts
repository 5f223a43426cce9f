<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_HK" sourcelanguage="zh_CN">
<context>
    <name>BTSerialPortComm</name>
    <message>
        <source>Port not found</source>
        <translation>端口未找到</translation>
    </message>
    <message>
        <source>Port is not open</source>
        <translation>端口未開啟</translation>
    </message>
    <message>
        <source>Write operation timed out</source>
        <translation>寫入操作逾時</translation>
    </message>
</context>
</TS>
