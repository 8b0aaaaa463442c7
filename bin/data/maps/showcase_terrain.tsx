<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="terrain" tilewidth="32" tileheight="32" tilecount="8" columns="4">
 <image source="showcase_terrain.png" width="128" height="64"/>
</tileset>
