<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>BTSerialPortComm</name>
    <message>
        <source>Port not found</source>
        <translation>Port not found</translation>
    </message>
    <message>
        <source>Port is not open</source>
        <translation>Port is not open</translation>
    </message>
    <message>
        <source>Write operation timed out</source>
        <translation>Write operation timed out</translation>
    </message>
</context>
</TS>
