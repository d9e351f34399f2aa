<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="arena_tiles" tilewidth="32" tileheight="32" tilecount="40" columns="8">
 <image source="arena_tiles.png" width="256" height="160"/>
</tileset>
